// Ceiling of the binary logarithm and the power of two it names, used to size FFT domains,
// bases and work splits.
#pragma once

#include <cstdint>
#include <optional>

namespace zuro {

// The smallest k with 2^k >= n; 0 for n = 0 and n = 1.
constexpr uint32_t ceil_log2(uint64_t n) {
  if (n <= 1) return 0;
  if ((n & (n - 1)) == 0) return static_cast<uint32_t>(__builtin_ctzll(n));
  return 64 - static_cast<uint32_t>(__builtin_clzll(n));
}

// The smallest power of two at or above n (1 for n = 0 and n = 1); none when it does not fit.
constexpr std::optional<uint64_t> checked_next_power_of_two(uint64_t n) {
  const uint32_t k = ceil_log2(n);
  if (k >= 64) return std::nullopt;
  return uint64_t{1} << k;
}

}  // namespace zuro
