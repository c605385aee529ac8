#include "host/submit/submit_record.h"

#include <cstring>

namespace zuro::host {

std::vector<uint8_t> build_submit_record(uint32_t job_id, std::span<const uint8_t> encrypted, uint64_t target,
                                         std::string_view miner_name) {
  const SubmitRecord head{kSubmitRecordMagic, kSubmitRecordVersion, job_id, static_cast<uint32_t>(encrypted.size())};
  const SubmitRecordTail tail{target, static_cast<uint32_t>(miner_name.size())};
  std::vector<uint8_t> record(sizeof head + encrypted.size() + sizeof tail + miner_name.size());
  uint8_t* at = record.data();
  std::memcpy(at, &head, sizeof head);
  at += sizeof head;
  if (!encrypted.empty()) std::memcpy(at, encrypted.data(), encrypted.size());
  at += encrypted.size();
  std::memcpy(at, &tail, sizeof tail);
  at += sizeof tail;
  if (!miner_name.empty()) std::memcpy(at, miner_name.data(), miner_name.size());
  return record;
}

}  // namespace zuro::host
