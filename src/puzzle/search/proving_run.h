// The search of one job: every prover-pool thread runs batch after batch, reports the nonces
// whose targets reach the minimum through a callback, and adds the nonces tried to a counter,
// until the job's stop flag is set (by `stop_proving`, the optional timer, or the end of any
// loop). The batch step itself is a parameter: the prover supplies `prove_batch`.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "puzzle/search/prover_pool.h"
#include "puzzle/search/slot_gate.h"

namespace zuro::puzzle {

// Called on pool threads, possibly on several at once, for every good nonce.
using SolutionCallback = void (*)(void* user, uint64_t nonce, uint64_t proof_target);

// One nonce of a batch and its proof target.
struct BatchTarget {
  uint64_t nonce;
  uint64_t proof_target;
};

// One batch of `n` nonces on pool thread `thread_index`: the nonces whose targets were
// computed, in order, or the text of the failure.
using ProveBatchStep =
    std::function<Result<std::vector<BatchTarget>, std::string>(std::size_t thread_index, uint32_t n)>;

// The nonces per batch, read anew before every batch.
using BatchSizeReader = std::function<uint32_t()>;

// Everything the loops of one run share; lives on the stack of `run_proving`.
struct ProvingRun {
  std::atomic<bool>& stop;
  std::atomic<uint64_t>& hash_counter;
  uint64_t minimum_target;
  const BatchSizeReader& batch_size;
  const ProveBatchStep& prove_batch;
  SolutionCallback callback;
  void* user;
  SlotGate* slot_gate;  // null: batches go straight to the step
};

// Runs the search on every thread of `pool` and returns once all loops have ended; the stop
// flag is false again on return, whatever ended the run. A positive `time_limit_ms` also
// starts a timer thread that sets the flag once that time has passed. Failures are printed by
// the loops ("Failed run proving: <text>"); none is reported to the caller. With a slot gate,
// every batch holds one of its slots, and a loop stopped while it waits for one ends without
// a batch, so a stop waits only for the batches that hold slots.
void run_proving(ProverPool& pool, std::atomic<bool>& stop, std::atomic<uint64_t>& hash_counter,
                 uint64_t minimum_target, int32_t time_limit_ms, const BatchSizeReader& batch_size,
                 const ProveBatchStep& prove_batch, SolutionCallback callback, void* user,
                 SlotGate* slot_gate = nullptr);

// One pool thread's loop. It sets the stop flag when it ends, so one failing loop ends all.
void proving_loop(std::size_t thread_index, const ProvingRun& run);

// Sets `stop` once more than `limit_ms` have passed on the monotonic clock, looking every
// 100 ms; ends early when the flag is set by someone else.
void proving_timer(std::atomic<bool>& stop, int32_t limit_ms);

// Asks the loops to end after their current batch; does not wait.
void stop_proving(std::atomic<bool>& stop);

// The nonces tried so far.
uint64_t hash_count(const std::atomic<uint64_t>& hash_counter);

}  // namespace zuro::puzzle
