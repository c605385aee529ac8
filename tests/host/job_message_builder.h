// Job messages built byte by byte, little-endian, for the job intake tests.
#pragma once

#include <cstdint>
#include <vector>

namespace zuro::host::testing {

// Built element by element: g++ 12 warns falsely about a brace-initialised vector member.
inline std::vector<uint8_t> sample_payload() {
  std::vector<uint8_t> payload(3);
  payload[0] = 0xab;
  payload[1] = 0xcd;
  payload[2] = 0xef;
  return payload;
}

struct JobFields {
  int32_t height = 0x00012307;
  int32_t jobId = 42;
  int32_t extra1 = 0x11223344;
  uint64_t jobTag = 0x0102030405060708;
  std::vector<uint8_t> payload = sample_payload();
  int32_t extra2 = -2;
  uint64_t target = 0x8000000000000001;
};

inline void append_le(std::vector<uint8_t>& bytes, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The message whose length field holds the payload's own length, or `length_field` when given.
inline std::vector<uint8_t> job_message(const JobFields& f, int64_t length_field = -1) {
  std::vector<uint8_t> bytes;
  append_le(bytes, static_cast<uint32_t>(f.height), 4);
  append_le(bytes, static_cast<uint32_t>(f.jobId), 4);
  append_le(bytes, static_cast<uint32_t>(f.extra1), 4);
  append_le(bytes, f.jobTag, 8);
  append_le(bytes, length_field < 0 ? f.payload.size() : static_cast<uint64_t>(length_field), 4);
  bytes.insert(bytes.end(), f.payload.begin(), f.payload.end());
  append_le(bytes, static_cast<uint32_t>(f.extra2), 4);
  append_le(bytes, f.target, 8);
  return bytes;
}

}  // namespace zuro::host::testing
