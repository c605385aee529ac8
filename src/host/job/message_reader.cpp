#include "host/job/message_reader.h"

namespace zuro::host {

MessageReader::MessageReader(const void* bytes, uint32_t length) {
  if (bytes != nullptr) {
    const auto* start = static_cast<const uint8_t*>(bytes);
    bytes_.assign(start, start + length);
  }
}

bool MessageReader::take(size_t count, const uint8_t*& start) {
  const size_t position = static_cast<size_t>(position_);
  if (count > bytes_.size() - position) return false;
  start = bytes_.data() + position;
  position_ = static_cast<int32_t>(position + count);
  return true;
}

uint64_t MessageReader::take_little_endian(const uint8_t* start, size_t count) const {
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) value |= static_cast<uint64_t>(start[i]) << (8 * i);
  return value;
}

bool MessageReader::read_i32(int32_t& value) {
  uint32_t bits = 0;
  if (!read_u32(bits)) return false;
  value = static_cast<int32_t>(bits);
  return true;
}

bool MessageReader::read_u32(uint32_t& value) {
  const uint8_t* start = nullptr;
  if (!take(4, start)) return false;
  value = static_cast<uint32_t>(take_little_endian(start, 4));
  return true;
}

bool MessageReader::read_u64(uint64_t& value) {
  const uint8_t* start = nullptr;
  if (!take(8, start)) return false;
  value = take_little_endian(start, 8);
  return true;
}

bool MessageReader::read_bytes(size_t count, std::span<const uint8_t>& bytes) {
  const uint8_t* start = nullptr;
  if (!take(count, start)) return false;
  bytes = {start, count};
  return true;
}

}  // namespace zuro::host
