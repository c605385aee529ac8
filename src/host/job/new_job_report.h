// What the pool library hears of a new job: its payload text, its id and a log line.
#pragma once

#include "host/job/mining_info.h"
#include "host/pool_set_function.h"

namespace zuro::host {

// Set kind 21 with the NUL-terminated jobHex and length 0; Set kind 22 with no data and the
// job id, zero-extended from 32 bits, as the value; then the information line
// "new Job height: ... jobId: ... target: ... avg speed .../s" with the job id unsigned.
void report_new_job(PoolSetFunction set, const MiningInfoBase& job, double speed_for_log);

}  // namespace zuro::host
