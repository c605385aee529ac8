// The worker's tuning values, read from the pool's configuration when the worker starts.
#pragma once

#include <cstdint>
#include <string>

#include "host/library/pool_library.h"

namespace zuro::host {

struct WorkerSettings {
  int32_t parallel = 16;  // GPU stream slots
  int32_t threads = 0;    // CPUs to pin to; 0 lets the prover choose
  int32_t step = 0;       // affinity step
  int32_t start = 0;      // first CPU; -1 turns pinning off
  int32_t batch = 4;      // nonces per GPU batch
  int32_t streams = 1;    // exported as STREAM_NUMS
  std::string prove_file;

  // The prover's affinity word: -1 when pinning is off, else the step in the high half and
  // the first CPU in the low half.
  int32_t affinity() const;
  // The batch the prover works with: it takes the value as unsigned and clamps it to
  // 1..ZURO_PROVER_MAX_BATCH (zuro_prover.h).
  int32_t batch_in_force() const;
};

// Sets the environment variables the worker exports for tools that inspect the process. Must
// run before anything starts a thread that may read the environment (the pool library's job
// delivery included): adding a variable can move the environment under a concurrent getenv.
void export_worker_environment(const WorkerSettings& settings);

// Missing or zero values take the defaults above: batch 0 gives 4 (a negative batch stays),
// parallel 0 gives 16 and any parallel below 1 gives 1, streams below 1 give 1.
WorkerSettings read_worker_settings(const PoolLibrary& library);

}  // namespace zuro::host
