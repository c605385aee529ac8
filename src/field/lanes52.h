// Pieces shared by the eight-lane field arithmetic on AVX-512 IFMA (fq_lanes8.h here, the
// FFT's Fr lanes in commit/domain): radix-2^52 limbs of a constant, and shifts of every lane.
#pragma once

#if defined(__AVX512F__) && defined(__AVX512IFMA__)

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace zuro::lanes52 {

inline constexpr uint64_t kMask52 = (uint64_t{1} << 52) - 1;

// Bits [offset, offset + 52) of an N-word integer, bits beyond the last word read as zero; a
// negative offset shifts zeros in at the bottom.
template <std::size_t N>
constexpr uint64_t bits52(const std::array<uint64_t, N>& x, int offset) {
  if (offset < 0) return (x[0] << -offset) & kMask52;
  const int word = offset / 64, shift = offset % 64;
  const int words = static_cast<int>(N);
  uint64_t v = word < words ? x[word] >> shift : 0;
  if (shift != 0 && word + 1 < words) v |= x[word + 1] << (64 - shift);
  return v & kMask52;
}

// Shifts of every lane by a constant, as vector-extension operators: GCC 12's shift
// intrinsics pass an undefined operand that its own warnings then flag.
using U64x8 = uint64_t __attribute__((vector_size(64)));
using I64x8 = int64_t __attribute__((vector_size(64)));
template <int N>
inline __m512i shr(__m512i x) {
  return reinterpret_cast<__m512i>(reinterpret_cast<U64x8>(x) >> N);
}
template <int N>
inline __m512i shl(__m512i x) {
  return reinterpret_cast<__m512i>(reinterpret_cast<U64x8>(x) << N);
}
template <int N>
inline __m512i sar(__m512i x) {
  return reinterpret_cast<__m512i>(reinterpret_cast<I64x8>(x) >> N);
}

}  // namespace zuro::lanes52

#endif
