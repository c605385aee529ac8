// Word helpers shared by the host 384-bit routines: carries, borrows and masks without
// branches. Values are six (or twelve) 64-bit words, least significant first.
//
// Plain C++ on purpose: this code also builds beside the nvcc sources, away from the field
// library, so it depends on nothing but the standard headers.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <x86intrin.h>
#define ZURO_FP384_X86_CARRIES 1
#endif

namespace zuro::gpu::fp384_detail {

using u128 = unsigned __int128;

// Hides a value from the optimiser, so that a mask derived from a secret bit stays a mask and
// is not turned back into a branch.
inline uint64_t opaque(uint64_t x) {
#if defined(__GNUC__)
  __asm__("" : "+r"(x));
#endif
  return x;
}

// All ones when `bit` (0 or 1) is 1, else 0.
inline uint64_t mask_of_bit(uint64_t bit) { return opaque(0 - bit); }

// All ones when x is non-zero, else 0.
inline uint64_t mask_nonzero(uint64_t x) { return mask_of_bit((x | (0 - x)) >> 63); }

// a + b + carry (carry 0 or 1); the carry out replaces carry. The x86 forms compile to adc and
// sbb chains, where the 128-bit forms leave the compiler spilling.
inline uint64_t add_carry(uint64_t a, uint64_t b, uint64_t& carry) {
#if defined(ZURO_FP384_X86_CARRIES)
  unsigned long long s;
  carry = _addcarry_u64(static_cast<unsigned char>(carry), a, b, &s);
  return s;
#else
  const u128 s = static_cast<u128>(a) + b + carry;
  carry = static_cast<uint64_t>(s >> 64);
  return static_cast<uint64_t>(s);
#endif
}

// a - b - borrow (borrow 0 or 1); the borrow out replaces borrow.
inline uint64_t sub_borrow(uint64_t a, uint64_t b, uint64_t& borrow) {
#if defined(ZURO_FP384_X86_CARRIES)
  unsigned long long d;
  borrow = _subborrow_u64(static_cast<unsigned char>(borrow), a, b, &d);
  return d;
#else
  const u128 d = static_cast<u128>(a) - b - borrow;
  borrow = static_cast<uint64_t>(d >> 64) & 1;
  return static_cast<uint64_t>(d);
#endif
}

// out = mask ? x : y, word by word.
template <std::size_t N>
inline void select_words(uint64_t* out, uint64_t mask, const uint64_t* x, const uint64_t* y) {
  for (std::size_t i = 0; i < N; ++i) out[i] = y[i] ^ ((x[i] ^ y[i]) & mask);
}

template <std::size_t N>
inline void copy_words(uint64_t* out, const uint64_t* x) {
  for (std::size_t i = 0; i < N; ++i) out[i] = x[i];
}

}  // namespace zuro::gpu::fp384_detail
