#include "host/job/mining_info.h"

#include <span>

#include "host/job/job_message.h"
#include "host/text/hex.h"

namespace zuro::host {

bool MiningInfo::parse(MessageReader& reader) {
  uint32_t payload_length = 0;
  if (!reader.read_i32(height_) || !reader.read_i32(jobId_) || !reader.read_i32(extra1_) || !reader.read_u64(jobTag_) ||
      !reader.read_u32(payload_length)) {
    return false;
  }
  if (payload_length > kMaxJobPayloadBytes) return false;
  std::span<const uint8_t> payload;
  // A message shorter than the payload its length field announces is refused here, before
  // anything past the received bytes could be touched.
  if (!reader.read_bytes(payload_length, payload)) return false;
  jobHex_ = hex_encode(payload);
  if (!reader.read_i32(extra2_) || !reader.read_u64(target_)) return false;
  return target_ != 0 && jobId_ != 0 && !jobHex_.empty();
}

std::unique_ptr<MiningInfo> parse_job(MessageReader& reader) {
  auto job = std::make_unique<MiningInfo>();
  if (!job->parse(reader)) return nullptr;
  return job;
}

}  // namespace zuro::host
