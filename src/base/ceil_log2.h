// Ceiling of the binary logarithm, used to size FFT domains and work splits.
#pragma once

#include <cstdint>

namespace zuro {

// The smallest k with 2^k >= n; 0 for n = 0 and n = 1.
constexpr uint32_t ceil_log2(uint64_t n) {
  if (n <= 1) return 0;
  if ((n & (n - 1)) == 0) return static_cast<uint32_t>(__builtin_ctzll(n));
  return 64 - static_cast<uint32_t>(__builtin_clzll(n));
}

}  // namespace zuro
