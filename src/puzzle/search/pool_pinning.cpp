#include "puzzle/search/pool_pinning.h"

#include <cinttypes>
#include <cstdio>

#include "gpu/affinity/cpu_affinity.h"
#include "puzzle/search/pool_threads.h"

namespace zuro::puzzle {

std::optional<int32_t> pool_thread_cpu(int32_t affinity_word, std::size_t thread_index) {
  if (affinity_word < 0) return std::nullopt;
  const auto word = static_cast<uint32_t>(affinity_word);
  const uint32_t first = word & 0xFFFF;
  const uint32_t step = (word >> 16) >= 2 ? word >> 16 : 1;
  const uint32_t cpu = first + static_cast<uint32_t>(thread_index) * step;
  return static_cast<int32_t>(cpu);
}

void pin_pool_thread(int32_t affinity_word, std::size_t thread_index) {
  const auto cpu = pool_thread_cpu(affinity_word, thread_index);
  if (!cpu) return;
  const int32_t result = set_current_thread_affinity(*cpu, 1, 1);
  if (result != 0) {
    std::fprintf(stderr, "Failed call set_current_thread_affinity(%" PRIu64 ",%" PRId32 ",1,1): %" PRId32 "\n",
                 current_os_thread_id(), *cpu, result);
  }
}

void pool_start_handler(int32_t affinity_word, std::size_t thread_index) {
  pin_pool_thread(affinity_word, thread_index);
}

Result<std::unique_ptr<ProverPool>, std::string> create_prover_pool(uint32_t thread_count, int32_t affinity_word) {
  return ProverPool::create(thread_count,
                            [affinity_word](std::size_t index) { pool_start_handler(affinity_word, index); });
}

}  // namespace zuro::puzzle
