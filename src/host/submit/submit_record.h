// The record a verified solution goes to the pool in: little-endian, packed.
//   offset 0       magic 0x10101010
//          4       the constant 1
//          8       jobId
//          12      L1, length of the encrypted solution
//          16      encrypted solution (L1 bytes)
//          16+L1   target, u64
//          24+L1   L2, length of the miner name
//          28+L1   miner name (L2 bytes, no terminator)
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zuro::host {

inline constexpr uint32_t kSubmitRecordMagic = 0x10101010u;
inline constexpr uint32_t kSubmitRecordVersion = 1;

#pragma pack(push, 1)
// The fixed part in front of the encrypted solution.
struct SubmitRecord {
  uint32_t magic;
  uint32_t version;
  uint32_t jobId;
  uint32_t encrypted_length;
};
// The fixed part between the encrypted solution and the miner name.
struct SubmitRecordTail {
  uint64_t target;
  uint32_t name_length;
};
#pragma pack(pop)

static_assert(std::endian::native == std::endian::little, "the record is written in host byte order");
static_assert(sizeof(SubmitRecord) == 16 && offsetof(SubmitRecord, magic) == 0 &&
              offsetof(SubmitRecord, version) == 4 && offsetof(SubmitRecord, jobId) == 8 &&
              offsetof(SubmitRecord, encrypted_length) == 12);
static_assert(sizeof(SubmitRecordTail) == 12 && offsetof(SubmitRecordTail, target) == 0 &&
              offsetof(SubmitRecordTail, name_length) == 8);

// 28 + L1 + L2 bytes.
std::vector<uint8_t> build_submit_record(uint32_t job_id, std::span<const uint8_t> encrypted, uint64_t target,
                                         std::string_view miner_name);

}  // namespace zuro::host
