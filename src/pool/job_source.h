// Where the jobs come from: a job file named by the configuration, or the built-in demo job.
#ifndef ZURO_POOL_JOB_SOURCE_H
#define ZURO_POOL_JOB_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "job_message.h"

namespace zuro::pool {

// What the miner can prove: the 40-byte epoch challenge (u32 epoch, 32-byte block hash, u32
// degree) and the 32-byte address.
inline constexpr size_t kPayloadSize = 72;
inline constexpr size_t kPayloadDegreeOffset = 36;
inline constexpr uint32_t kLargestDegree = 8191;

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

// The height the miner is given unless the job file names one: the payload's epoch number
// (its low byte is the epoch the miner logs), 0x100 for epoch 0, never 0.
int32_t default_height(const std::vector<uint8_t>& payload);

// Reads a job file: one job a line, "jobId target payloadHex [height [jobTag]]" separated by
// blanks; empty lines and lines starting with # are skipped. height defaults as above, jobTag
// to the job id. Only a regular file is read. A line the miner could never work on (jobId,
// target or height 0, a payload other than 72 bytes, a degree above 8191) refuses the whole
// file, naming the line and the field, as a line that does not read does.
JobList read_job_file(const std::string& path);

// The configured jobs: the file of pool.jobFile when set, else the demo job with id 1.
JobList configured_jobs();

}  // namespace zuro::pool

#endif  // ZURO_POOL_JOB_SOURCE_H
