// The bit-reversal permutation between natural and bit-reversed order, shared by the forward
// transform over scalars and the inverse transform over points.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "base/ceil_log2.h"
#include "base/invariant_stop.h"
#include "base/thread_pool.h"

namespace zuro {

// The 64-bit word with the bits of x in reverse order.
constexpr uint64_t reverse_bits_u64(uint64_t x) {
  x = ((x >> 1) & 0x5555555555555555) | ((x & 0x5555555555555555) << 1);
  x = ((x >> 2) & 0x3333333333333333) | ((x & 0x3333333333333333) << 2);
  x = ((x >> 4) & 0x0f0f0f0f0f0f0f0f) | ((x & 0x0f0f0f0f0f0f0f0f) << 4);
  return __builtin_bswap64(x);
}

// Swaps a[i] with a[j], j = i with its lowest ceil_log2(n) bits reversed, for every
// 0 < i < j < n - 1. Meant for power-of-two lengths; on any other length a partner index past
// the end stops the process rather than touching memory outside the slice. Each swap is
// owned by its smaller index, so long slices are split over the calling thread's pool.
template <class T>
void derange(std::span<T> a) {
  const std::size_t n = a.size();
  if (n <= 2) return;
  const uint32_t shift = 64 - ceil_log2(n);
  auto swap_range = [a, n, shift](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const std::size_t j = static_cast<std::size_t>(reverse_bits_u64(i) >> shift);
      if (i < j) {
        if (j >= n) stop_on_index_out_of_bounds(n, j);
        std::swap(a[i], a[j]);
      }
    }
  };
  constexpr std::size_t kIndicesPerTask = 4096;
  if (n - 2 <= kIndicesPerTask) {
    swap_range(1, n - 1);
  } else {
    parallel_for(1, n - 1, kIndicesPerTask, swap_range);
  }
}

}  // namespace zuro
