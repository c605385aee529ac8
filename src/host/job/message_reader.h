// A received message held in an owned buffer, read front to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zuro::host {

class MessageReader {
 public:
  // Copies the bytes; a null pointer gives an empty message.
  MessageReader(const void* bytes, uint32_t length);

  // Each read takes its bytes at the position and advances past them. A read that would go
  // past the received bytes takes nothing, leaves the position and answers false.
  bool read_i32(int32_t& value);
  bool read_u32(uint32_t& value);
  bool read_u64(uint64_t& value);
  bool read_bytes(size_t count, std::span<const uint8_t>& bytes);

  int32_t position() const { return position_; }
  size_t size() const { return bytes_.size(); }

 private:
  bool take(size_t count, const uint8_t*& start);
  uint64_t take_little_endian(const uint8_t* start, size_t count) const;

  std::vector<uint8_t> bytes_;
  int32_t position_ = 0;
};

}  // namespace zuro::host
