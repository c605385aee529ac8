#include "host/job/new_job_report.h"

#include "host/library/pool_library.h"
#include "host/log/pool_log.h"
#include "host/meter/hash_rate_meter.h"

namespace zuro::host {

void report_new_job(PoolSetFunction set, const MiningInfoBase& job, double speed_for_log) {
  const uint32_t job_id = static_cast<uint32_t>(job.jobId());
  set(kSetKindJobHex, job.jobHex().c_str(), 0);
  set(kSetKindJobId, nullptr, static_cast<int64_t>(job_id));
  const std::string speed = format_speed(speed_for_log);
  log_info(set, "new Job height: %d jobId: %lld target: %llu avg speed %s/s", job.height(),
           static_cast<long long>(job_id), static_cast<unsigned long long>(job.target()), speed.c_str());
}

}  // namespace zuro::host
