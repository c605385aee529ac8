// Pinning of prover-pool threads to CPUs, from one affinity word: negative for no pinning,
// else bits 0-15 the first CPU and bits 16-31 the step between threads (0 or 1 meaning 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "puzzle/search/prover_pool.h"

namespace zuro::puzzle {

// The CPU of pool thread `thread_index` under `affinity_word`; none for a negative word.
// Computed in 32 bits and wrapping, as the affinity call takes it.
std::optional<int32_t> pool_thread_cpu(int32_t affinity_word, std::size_t thread_index);

// Pins the calling thread to its CPU. A refusal prints
// "Failed call set_current_thread_affinity(<thread id>,<cpu>,1,1): <result>" on standard error
// and leaves the thread unpinned.
void pin_pool_thread(int32_t affinity_word, std::size_t thread_index);

// What every new prover-pool thread runs first.
void pool_start_handler(int32_t affinity_word, std::size_t thread_index);

// A prover pool of `thread_count` threads (0: the default count, one per logical CPU) with
// 8 MiB stacks whose threads are pinned by `affinity_word`.
Result<std::unique_ptr<ProverPool>, std::string> create_prover_pool(uint32_t thread_count, int32_t affinity_word);

}  // namespace zuro::puzzle
