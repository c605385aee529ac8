#include "host/worker/worker_settings.h"

#include <algorithm>

#include "host/config/config.h"
#include "host/platform/environment.h"
#include "puzzle/capi/zuro_prover.h"

namespace zuro::host {

int32_t WorkerSettings::affinity() const {
  if (start == -1) return -1;
  return static_cast<int32_t>((static_cast<uint32_t>(step) << 16) | (static_cast<uint32_t>(start) & 0xFFFF));
}

int32_t WorkerSettings::batch_in_force() const {
  return static_cast<int32_t>(std::clamp<uint32_t>(static_cast<uint32_t>(batch), 1, ZURO_PROVER_MAX_BATCH));
}

void export_worker_environment(const WorkerSettings& settings) {
  // Nothing here reads them.
  set_env_int("STREAM_NUMS", settings.streams);
  set_env_int("CORE_COUNT", 4352);
  set_env_int("WINDOW_SIZE", 2);
  set_env_int("block_size", 64);
}

WorkerSettings read_worker_settings(const PoolLibrary& library) {
  WorkerSettings settings;
  settings.parallel = config_int(library, "extraParams.taskParallel");
  settings.threads = config_int(library, "extraParams.taskThreads");
  settings.step = config_int(library, "extraParams.cpuAffinityStep");
  settings.start = config_int(library, "extraParams.cpuAffinityStart");
  settings.batch = config_int(library, "extraParams.batch");
  if (settings.batch == 0) settings.batch = 4;
  if (settings.parallel == 0) settings.parallel = 16;
  if (settings.parallel < 1) settings.parallel = 1;
  settings.prove_file = config_string(library, "extraParams.proveFile");
  settings.streams = config_int(library, "extraParams.streamNums");
  if (settings.streams < 1) settings.streams = 1;
  return settings;
}

}  // namespace zuro::host
