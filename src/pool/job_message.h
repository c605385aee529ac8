// One job as the pool hands it to the miner, and its packed little-endian message.
#ifndef ZURO_POOL_JOB_MESSAGE_H
#define ZURO_POOL_JOB_MESSAGE_H

#include <cstdint>
#include <vector>

namespace zuro::pool {

struct PoolJob {
  int32_t height = 0;  // bits 0-7: the epoch number as the miner logs it; 0: no job
  int32_t job_id = 0;
  int32_t extra1 = 0;
  uint64_t job_tag = 0;  // a new tag makes the miner restart on an unchanged payload
  std::vector<uint8_t> payload;
  int32_t extra2 = 0;
  uint64_t target = 0;
};

// height, jobId, extra1, jobTag, payload length, payload, extra2, target: 36 + payload bytes.
std::vector<uint8_t> encode_job_message(const PoolJob& job);

}  // namespace zuro::pool

#endif  // ZURO_POOL_JOB_MESSAGE_H
