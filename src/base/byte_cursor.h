// The remaining bytes of an input, consumed from the front by the readers. A read that
// finds too few bytes takes nothing and fails; earlier reads of the same call stay
// consumed, and callers abandon the cursor after any failure.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "base/io_error.h"
#include "base/le_bytes.h"
#include "base/result.h"

namespace zuro {

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const uint8_t> input) : rest_(input) {}

  std::span<const uint8_t> remaining() const { return rest_; }
  std::size_t size() const { return rest_.size(); }

  // Copies out.size() bytes into out and advances past them.
  Result<void, IoError> read_exact(std::span<uint8_t> out) {
    if (rest_.size() < out.size()) return Err{io_error_unexpected_eof()};
    if (!out.empty()) std::memcpy(out.data(), rest_.data(), out.size());
    rest_ = rest_.subspan(out.size());
    return {};
  }

  Result<uint64_t, IoError> read_u64_le() {
    if (rest_.size() < 8) return Err{io_error_unexpected_eof()};
    uint64_t v = load_u64_le(rest_.data());
    rest_ = rest_.subspan(8);
    return v;
  }

 private:
  std::span<const uint8_t> rest_;
};

}  // namespace zuro
