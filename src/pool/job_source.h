// Where the jobs come from: a job file named by the configuration, or the built-in demo job.
#ifndef ZURO_POOL_JOB_SOURCE_H
#define ZURO_POOL_JOB_SOURCE_H

#include <cstdint>
#include <string>
#include <vector>

#include "job_message.h"

namespace zuro::pool {

// The demo payload: epoch 1, degree 8191, a valid block hash and address.
extern const char* const kDemoPayloadHex;
// Low enough that the CPU layer reaches it within a minute or two.
inline constexpr uint64_t kDemoTarget = 500;

// The demo job under the given id (its tag is the id, so each new id is a new job).
PoolJob demo_job(int32_t job_id);

struct JobList {
  std::vector<PoolJob> jobs;
  std::string error;  // empty when the jobs were read
  bool demo = false;  // the built-in job: each later delivery takes the next job id
};

// Reads a job file: one job a line, "jobId target payloadHex [height [jobTag]]" separated by
// blanks; empty lines and lines starting with # are skipped. height defaults to the
// payload's epoch number (its first byte), jobTag to the job id.
JobList read_job_file(const std::string& path);

// The configured jobs: the file of pool.jobFile when set, else the demo job with id 1.
JobList configured_jobs();

}  // namespace zuro::pool

#endif  // ZURO_POOL_JOB_SOURCE_H
