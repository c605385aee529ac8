// The bit-reversal permutation of a 16384-point transform as a list of swaps: every index a
// with a < rev14(a), ascending, paired with rev14(a). The 128 indices that read the same
// reversed stay where they are.
#pragma once

#include "gpu/kernels/device_table.h"

struct fft_swap_pair {
  uint16_t a, b;
};

namespace fft_derange_detail {

constexpr uint32_t rev14(uint32_t a) {
  uint32_t r = 0;
  for (int bit = 0; bit < 14; ++bit) r |= ((a >> bit) & 1u) << (13 - bit);
  return r;
}

// Of the 16384 indices, 128 are palindromes of 14 bits; the other 16256 form 8128 pairs.
constexpr std::size_t count_swaps() {
  std::size_t count = 0;
  for (uint32_t a = 0; a < 16384; ++a) count += a < rev14(a);
  return count;
}
constexpr std::size_t kSwapCount = 8128;
static_assert(count_swaps() == kSwapCount);

constexpr device_table<fft_swap_pair, kSwapCount> make_swap_dict() {
  device_table<fft_swap_pair, kSwapCount> table{};
  std::size_t next = 0;
  for (uint32_t a = 0; a < 16384; ++a) {
    const uint32_t b = rev14(a);
    if (a < b) table.entries[next++] = fft_swap_pair{static_cast<uint16_t>(a), static_cast<uint16_t>(b)};
  }
  return table;
}

}  // namespace fft_derange_detail

ZURO_CONSTANT device_table<fft_swap_pair, fft_derange_detail::kSwapCount> fft_derange_helper_swap_dict =
    fft_derange_detail::make_swap_dict();
static_assert(sizeof(fft_derange_helper_swap_dict) == 32512);
