#include "job_message.h"

namespace zuro::pool {

namespace {

void put_le(std::vector<uint8_t>& out, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> encode_job_message(const PoolJob& job) {
  std::vector<uint8_t> message;
  message.reserve(36 + job.payload.size());
  put_le(message, static_cast<uint32_t>(job.height), 4);
  put_le(message, static_cast<uint32_t>(job.job_id), 4);
  put_le(message, static_cast<uint32_t>(job.extra1), 4);
  put_le(message, job.job_tag, 8);
  put_le(message, static_cast<uint32_t>(job.payload.size()), 4);
  message.insert(message.end(), job.payload.begin(), job.payload.end());
  put_le(message, static_cast<uint32_t>(job.extra2), 4);
  put_le(message, job.target, 8);
  return message;
}

}  // namespace zuro::pool
