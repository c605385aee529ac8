#include "gpu/cpu_runtime/kernel_registry.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "base/thread_pool.h"

namespace zuro::cuda_cpu {
namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<const void*, KernelEntry> entries;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

ThreadContext& current_thread_context() {
  thread_local ThreadContext ctx;
  return ctx;
}

void register_kernel(const KernelEntry& entry) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.entries.emplace(entry.address, entry);
}

const KernelEntry* find_kernel(const void* address) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.entries.find(address);
  return it == r.entries.end() ? nullptr : &it->second;
}

void run_grid(const KernelEntry& kernel, dim3 grid, dim3 block, void** args, std::size_t shared_bytes) {
  const std::size_t blocks = std::size_t{grid.x} * grid.y * grid.z;
  parallel_for(0, blocks, 1, [&](std::size_t lo, std::size_t hi) {
    // Shared memory is per block; a CPU thread reuses its buffer for the blocks it runs.
    thread_local std::vector<unsigned char> shared;
    if (shared.size() < shared_bytes) shared.resize(shared_bytes);
    ThreadContext& ctx = current_thread_context();
    const ThreadContext saved = ctx;
    for (std::size_t b = lo; b < hi; ++b) {
      ctx.block_dim = block;
      ctx.grid_dim = grid;
      ctx.block_idx = {static_cast<unsigned>(b % grid.x), static_cast<unsigned>(b / grid.x % grid.y),
                       static_cast<unsigned>(b / (std::size_t{grid.x} * grid.y))};
      ctx.thread_idx = {0, 0, 0};
      ctx.shared_memory = shared.data();
      kernel.run_block(args);
    }
    ctx = saved;
  });
}

}  // namespace zuro::cuda_cpu
