#include "gpu/cpu_runtime/kernel_registry.h"

#include <algorithm>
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
  const unsigned block_threads = block.x * block.y * block.z;
  // Parts per block: one when the blocks alone give every pool thread a few tasks; otherwise
  // per-thread kernels are cut into parts of at least 32 threads.
  std::size_t parts = 1;
  if (kernel.shape == KernelShape::per_thread && blocks != 0) {
    const std::size_t wanted = (4 * current_num_threads() + blocks - 1) / blocks;
    parts = std::max<std::size_t>(1, std::min<std::size_t>(wanted, block_threads / 32));
  }
  const unsigned part_threads = static_cast<unsigned>((block_threads + parts - 1) / parts);
  parallel_for(0, blocks * parts, 1, [&](std::size_t lo, std::size_t hi) {
    // Shared memory is per block; a CPU thread reuses its buffer for the blocks it runs.
    thread_local std::vector<unsigned char> shared;
    if (shared.size() < shared_bytes) shared.resize(shared_bytes);
    // A thread may run blocks of a nested launch while it waits; it gets its own view back.
    const uint3 saved_thread = threadIdx, saved_block = blockIdx;
    const dim3 saved_block_dim = blockDim, saved_grid_dim = gridDim;
    unsigned char* const saved_shared = block_shared_memory;
    for (std::size_t task = lo; task < hi; ++task) {
      const std::size_t b = task / parts;
      const unsigned first = static_cast<unsigned>(task % parts) * part_threads;
      blockDim = block;
      gridDim = grid;
      blockIdx = {static_cast<unsigned>(b % grid.x), static_cast<unsigned>(b / grid.x % grid.y),
                  static_cast<unsigned>(b / (std::size_t{grid.x} * grid.y))};
      threadIdx = {0, 0, 0};
      block_shared_memory = shared.data();
      kernel.run_block(args, first, std::min(block_threads, first + part_threads));
    }
    threadIdx = saved_thread;
    blockIdx = saved_block;
    blockDim = saved_block_dim;
    gridDim = saved_grid_dim;
    block_shared_memory = saved_shared;
  });
}

}  // namespace zuro::cuda_cpu
