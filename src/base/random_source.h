// A source of uniformly random 64-bit words. Production code draws from the operating system;
// tests substitute a scripted sequence.
#pragma once

#include <cstdint>

namespace zuro {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual uint64_t next_u64() = 0;
};

}  // namespace zuro
