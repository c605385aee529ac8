// One window of the bucket method: the sum over the scalars' digits in bits
// w_start .. w_start + c - 1, each digit d weighting the bases that carry it d times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/ceil_log2.h"
#include "curve/g1.h"

namespace zuro {

struct WindowSum {
  G1Projective sum;
  // Doublings applied to the running total after this window's sum is added; always c.
  uint64_t width;
};

// floor(ceil_log2(n) * 69 / 100); the product fits 16 bits for every n.
constexpr uint64_t window_size_estimate(uint64_t n) {
  const uint16_t product = static_cast<uint16_t>(ceil_log2(n) * 69u);
  return product / 100u;
}

// Bits of the scalar field's modulus r; canonical scalars have no higher bit set.
inline constexpr uint64_t kMsmScalarBits = 253;

// The window width c for n scalars: 1 below 32 scalars, else window_size_estimate(n) + 2.
constexpr uint64_t msm_window_width(uint64_t num_scalars) {
  return num_scalars < 32 ? 1 : window_size_estimate(num_scalars) + 2;
}

// Windows start at 0, c, 2c, ... below 253, all of width c.
constexpr uint64_t msm_window_count(uint64_t c) { return (kMsmScalarBits + c - 1) / c; }

// Pairs are collected until this many pending additions share one inversion: B / 2 for the
// batch size B, which is 300 below 500,000 bases and 3000 from there on.
constexpr std::size_t msm_batch_flush_threshold(std::size_t num_bases) { return (num_bases < 500000 ? 300 : 3000) / 2; }

// The window's sum. There must be bases at all, and every scalar with a non-zero digit in
// this window must have a base: one beyond the bases stops the process (index out of bounds).
WindowSum batched_msm_window(std::span<const G1Affine> bases, std::span<const Uint256> scalars, uint64_t w_start,
                             uint64_t c);

}  // namespace zuro
