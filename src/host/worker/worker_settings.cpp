#include "host/worker/worker_settings.h"

#include "host/config/config.h"

namespace zuro::host {

int32_t WorkerSettings::affinity() const {
  if (start == -1) return -1;
  return static_cast<int32_t>((static_cast<uint32_t>(step) << 16) | (static_cast<uint32_t>(start) & 0xFFFF));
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
