// The inner steps of the Montgomery routines, inline so that the routines built from them
// (the single products, the two-component products, the inversion's finish) are straight-line
// code. Internal to the host 384-bit arithmetic.
#pragma once

#include <cstdint>

#include "gpu/host/fp384_words.h"

#if defined(__x86_64__) && defined(__ELF__) && defined(__ADX__) && defined(__BMI2__) && !defined(ZURO_NO_ASM)
#define ZURO_FP384_X86_ADX 1
// The Montgomery product without the final subtraction, with MULX, ADCX and ADOX
// (fp384_mont_mul_adx.S): out of line, so that it assembles whatever registers a compiler's
// target and tuning leave free around a call.
extern "C" void zuro_fp384_mont_mul_raw_adx(uint64_t t[7], const uint64_t a[6], const uint64_t b[6],
                                            const uint64_t p[6], uint64_t ninv);
#endif

namespace zuro::gpu::fp384_detail {

// ret = s - p when the seven-word value (s, top) is at least p, else s.
inline void subtract_p_if_not_below(uint64_t ret[6], const uint64_t s[6], uint64_t top, const uint64_t p[6]) {
  uint64_t d[6];
  uint64_t borrow = 0;
  for (int i = 0; i < 6; ++i) d[i] = sub_borrow(s[i], p[i], borrow);
  sub_borrow(top, 0, borrow);
  select_words<6>(ret, mask_of_bit(borrow), s, d);
}

// Word-serial Montgomery product without the final subtraction: t[0..6] = (a * b + m * p) /
// 2^384 < a + p, with t[6] the carry word. Two extra running words hold what a 384-bit `a`
// times a word adds above six words.
inline void mont_mul_raw_portable(uint64_t t[7], const uint64_t a[6], const uint64_t b[6], const uint64_t p[6],
                                  uint64_t ninv) {
  uint64_t r0 = 0, r1 = 0, r2 = 0, r3 = 0, r4 = 0, r5 = 0, r6 = 0;
#pragma GCC unroll 6
  for (int i = 0; i < 6; ++i) {
    const uint64_t bi = b[i];
    u128 x = static_cast<u128>(a[0]) * bi + r0;
    r0 = static_cast<uint64_t>(x);
    x = static_cast<u128>(a[1]) * bi + r1 + (x >> 64);
    r1 = static_cast<uint64_t>(x);
    x = static_cast<u128>(a[2]) * bi + r2 + (x >> 64);
    r2 = static_cast<uint64_t>(x);
    x = static_cast<u128>(a[3]) * bi + r3 + (x >> 64);
    r3 = static_cast<uint64_t>(x);
    x = static_cast<u128>(a[4]) * bi + r4 + (x >> 64);
    r4 = static_cast<uint64_t>(x);
    x = static_cast<u128>(a[5]) * bi + r5 + (x >> 64);
    r5 = static_cast<uint64_t>(x);
    x = static_cast<u128>(r6) + (x >> 64);
    r6 = static_cast<uint64_t>(x);
    const uint64_t r7 = static_cast<uint64_t>(x >> 64);

    const uint64_t m = r0 * ninv;
    x = static_cast<u128>(m) * p[0] + r0;
    x = static_cast<u128>(m) * p[1] + r1 + (x >> 64);
    r0 = static_cast<uint64_t>(x);
    x = static_cast<u128>(m) * p[2] + r2 + (x >> 64);
    r1 = static_cast<uint64_t>(x);
    x = static_cast<u128>(m) * p[3] + r3 + (x >> 64);
    r2 = static_cast<uint64_t>(x);
    x = static_cast<u128>(m) * p[4] + r4 + (x >> 64);
    r3 = static_cast<uint64_t>(x);
    x = static_cast<u128>(m) * p[5] + r5 + (x >> 64);
    r4 = static_cast<uint64_t>(x);
    x = static_cast<u128>(r6) + (x >> 64);
    r5 = static_cast<uint64_t>(x);
    r6 = r7 + static_cast<uint64_t>(x >> 64);
  }
  t[0] = r0;
  t[1] = r1;
  t[2] = r2;
  t[3] = r3;
  t[4] = r4;
  t[5] = r5;
  t[6] = r6;
}

inline void mont_mul_raw(uint64_t t[7], const uint64_t a[6], const uint64_t b[6], const uint64_t p[6], uint64_t ninv) {
#if defined(ZURO_FP384_X86_ADX)
  zuro_fp384_mont_mul_raw_adx(t, a, b, p, ninv);
#else
  mont_mul_raw_portable(t, a, b, p, ninv);
#endif
}

// The six word steps of a reduction over the lower half of t: r = (t_low + m * p) / 2^384,
// r <= p. The carry of step i lands in the word that step i emptied, which stands for word
// i + 6 from then on.
inline void reduce_lower_half(uint64_t r[6], const uint64_t t[6], const uint64_t p[6], uint64_t ninv) {
  uint64_t w[6] = {t[0], t[1], t[2], t[3], t[4], t[5]};
#pragma GCC unroll 6
  for (int i = 0; i < 6; ++i) {
    const uint64_t m = w[i] * ninv;
    u128 x = static_cast<u128>(m) * p[0] + w[i];
    uint64_t carry = static_cast<uint64_t>(x >> 64);
#pragma GCC unroll 5
    for (int j = 1; j < 6; ++j) {
      const int k = (i + j) % 6;
      x = static_cast<u128>(m) * p[j] + w[k] + carry;
      w[k] = static_cast<uint64_t>(x);
      carry = static_cast<uint64_t>(x >> 64);
    }
    w[i] = carry;
  }
  copy_words<6>(r, w);
}

// ret = r + upper, less p once when that sum (with its carry) is at least p.
inline void add_upper_half_and_subtract_p(uint64_t ret[6], const uint64_t r[6], const uint64_t upper[6],
                                          const uint64_t p[6]) {
  uint64_t s[6];
  uint64_t carry = 0;
  for (int i = 0; i < 6; ++i) s[i] = add_carry(r[i], upper[i], carry);
  subtract_p_if_not_below(ret, s, carry, p);
}

// w = a * b (768 bits), one row per word of b.
inline void mul_wide(uint64_t w[12], const uint64_t a[6], const uint64_t b[6]) {
  for (int i = 0; i < 12; ++i) w[i] = 0;
#pragma GCC unroll 6
  for (int i = 0; i < 6; ++i) {
    uint64_t carry = 0;
#pragma GCC unroll 6
    for (int j = 0; j < 6; ++j) {
      const u128 x = static_cast<u128>(a[j]) * b[i] + w[i + j] + carry;
      w[i + j] = static_cast<uint64_t>(x);
      carry = static_cast<uint64_t>(x >> 64);
    }
    w[i + 6] = carry;
  }
}

// w = a^2 (768 bits): each product of two different words once, doubled, then the squares of
// the words.
inline void square_wide(uint64_t w[12], const uint64_t a[6]) {
  for (int i = 0; i < 12; ++i) w[i] = 0;
#pragma GCC unroll 5
  for (int i = 0; i < 5; ++i) {
    uint64_t carry = 0;
#pragma GCC unroll 5
    for (int j = i + 1; j < 6; ++j) {
      const u128 x = static_cast<u128>(a[i]) * a[j] + w[i + j] + carry;
      w[i + j] = static_cast<uint64_t>(x);
      carry = static_cast<uint64_t>(x >> 64);
    }
    w[i + 6] = carry;
  }
  for (int i = 11; i > 0; --i) w[i] = (w[i] << 1) | (w[i - 1] >> 63);
  w[0] <<= 1;
  uint64_t carry = 0;
#pragma GCC unroll 6
  for (int i = 0; i < 6; ++i) {
    const u128 sq = static_cast<u128>(a[i]) * a[i];
    w[2 * i] = add_carry(w[2 * i], static_cast<uint64_t>(sq), carry);
    w[2 * i + 1] = add_carry(w[2 * i + 1], static_cast<uint64_t>(sq >> 64), carry);
  }
}

}  // namespace zuro::gpu::fp384_detail
