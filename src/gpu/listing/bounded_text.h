// Appends formatted pieces to a fixed buffer. Each print goes at the current position with the
// space left, or nowhere once the position has reached the end, and advances the position by
// the length the piece would have had: the position can pass the end, the buffer cannot
// overflow, and whatever was written is NUL-terminated.
#pragma once

#include <cstdint>

namespace zuro::gpu {

#if defined(__GNUC__)
#define ZURO_PRINTF_FORMAT(format_index, first_argument) __attribute__((format(printf, format_index, first_argument)))
#else
#define ZURO_PRINTF_FORMAT(format_index, first_argument)
#endif

class BoundedText {
 public:
  BoundedText(char* out, int32_t length) : out_(out), length_(out != nullptr && length > 0 ? length : 0) {}

  void print(const char* format, ...) ZURO_PRINTF_FORMAT(2, 3);
  // Counts `count` characters that someone else wrote (or would have written) at position().
  void advance(int32_t count) { position_ += count; }

  bool full() const { return position_ >= length_; }
  char* at_position() const { return full() ? nullptr : out_ + position_; }
  int32_t space_left() const { return full() ? 0 : static_cast<int32_t>(length_ - position_); }
  // The total, held to the 32-bit range of the C interface.
  int32_t position() const { return position_ > INT32_MAX ? INT32_MAX : static_cast<int32_t>(position_); }

 private:
  char* out_;
  int64_t length_;
  int64_t position_ = 0;
};

}  // namespace zuro::gpu
