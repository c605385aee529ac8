// The targets of the jobs this library handed to the miner, so that a submission can be
// compared with the target of its job rather than with the target it claims.
#ifndef ZURO_POOL_DELIVERED_JOBS_H
#define ZURO_POOL_DELIVERED_JOBS_H

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zuro::pool {

// Kept for the latest jobs only: a miner submits for the job it works on.
inline constexpr std::size_t kRememberedJobs = 1024;

// Called before the job reaches the miner; a job id delivered again takes its new target.
void remember_delivered_job(int32_t job_id, uint64_t target);
// The target of the latest job delivered under job_id, if it is still remembered.
std::optional<uint64_t> delivered_job_target(uint32_t job_id);

}  // namespace zuro::pool

#endif  // ZURO_POOL_DELIVERED_JOBS_H
