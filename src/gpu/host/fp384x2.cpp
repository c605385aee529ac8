#include "gpu/host/fp384x2.h"

#include "gpu/host/fp384_add.h"
#include "gpu/host/fp384_mont.h"
#include "gpu/host/fp384_mont_steps.h"
#include "gpu/host/fp384_words.h"

namespace zuro::gpu {

using namespace fp384_detail;

namespace {

// w = x - y modulo p * 2^384: p joins the upper half when the 768-bit difference borrows.
inline void wide_sub_mod(uint64_t w[12], const uint64_t x[12], const uint64_t y[12], const uint64_t p[6]) {
  uint64_t borrow = 0;
  for (int i = 0; i < 12; ++i) w[i] = sub_borrow(x[i], y[i], borrow);
  const uint64_t mask = mask_of_bit(borrow);
  uint64_t carry = 0;
  for (int i = 0; i < 6; ++i) w[6 + i] = add_carry(w[6 + i], p[i] & mask, carry);
}

inline uint64_t plain_add(uint64_t r[6], const uint64_t x[6], const uint64_t y[6]) {
  uint64_t carry = 0;
  for (int i = 0; i < 6; ++i) r[i] = add_carry(x[i], y[i], carry);
  return carry;
}

inline uint64_t plain_sub(uint64_t r[6], const uint64_t x[6], const uint64_t y[6]) {
  uint64_t borrow = 0;
  for (int i = 0; i < 6; ++i) r[i] = sub_borrow(x[i], y[i], borrow);
  return borrow;
}

inline uint64_t is_zero_mask(const uint64_t x[6]) {
  uint64_t any = 0;
  for (int i = 0; i < 6; ++i) any |= x[i];
  return ~mask_nonzero(any);
}

// The wide components t0 - t1 and s - t0 - t1 from the three wide products.
inline void karatsuba_components(uint64_t ret[24], const uint64_t t0[12], const uint64_t t1[12], const uint64_t s[12],
                                 const uint64_t p[6]) {
  uint64_t c0[12], c1[12];
  wide_sub_mod(c0, t0, t1, p);
  wide_sub_mod(c1, s, t0, p);
  wide_sub_mod(c1, c1, t1, p);
  copy_words<12>(ret, c0);
  copy_words<12>(ret + 12, c1);
}

uint32_t combine_sign_parity(uint32_t code0, uint32_t code1, const uint64_t a0[6], const uint64_t a1[6]) {
  const uint32_t z0 = static_cast<uint32_t>(is_zero_mask(a0));
  const uint32_t z1 = static_cast<uint32_t>(is_zero_mask(a1));
  const uint32_t parity = ((code1 & z0) | (code0 & ~z0)) & 1;
  const uint32_t sign = ((code0 & z1) | (code1 & ~z1)) & 2;
  return parity | sign;
}

}  // namespace

void fp384x2_add_mod(uint64_t ret[12], const uint64_t a[12], const uint64_t b[12], const uint64_t p[6]) {
  fp384_add_mod(ret, a, b, p);
  fp384_add_mod(ret + 6, a + 6, b + 6, p);
}

void fp384x2_sub_mod(uint64_t ret[12], const uint64_t a[12], const uint64_t b[12], const uint64_t p[6]) {
  fp384_sub_mod(ret, a, b, p);
  fp384_sub_mod(ret + 6, a + 6, b + 6, p);
}

void fp384x2_triple(uint64_t ret[12], const uint64_t a[12], const uint64_t p[6]) {
  fp384_triple(ret, a, p);
  fp384_triple(ret + 6, a + 6, p);
}

void fp384x2_times_8(uint64_t ret[12], const uint64_t a[12], const uint64_t p[6]) {
  fp384_times_8(ret, a, p);
  fp384_times_8(ret + 6, a + 6, p);
}

void fp384x2_mont_mul(uint64_t ret[12], const uint64_t a[12], const uint64_t b[12], const uint64_t p[6],
                      uint64_t ninv) {
  uint64_t t0[12], t1[12], s[12], sa[6], sb[6];
  mul_wide(t0, a, b);
  mul_wide(t1, a + 6, b + 6);
  fp384_add_mod(sa, a, a + 6, p);
  fp384_add_mod(sb, b, b + 6, p);
  mul_wide(s, sa, sb);
  uint64_t w[24];
  karatsuba_components(w, t0, t1, s, p);
  fp384_mont_reduce(ret, w, p, ninv);
  fp384_mont_reduce(ret + 6, w + 12, p, ninv);
}

void fp384x2_mont_square(uint64_t ret[12], const uint64_t a[12], const uint64_t p[6], uint64_t ninv) {
  uint64_t sum[6], diff[6], c0[6], c1[6];
  fp384_add_mod(sum, a, a + 6, p);
  fp384_sub_mod(diff, a, a + 6, p);
  fp384_mont_mul(c1, a, a + 6, p, ninv);
  fp384_add_mod(c1, c1, c1, p);
  fp384_mont_mul(c0, sum, diff, p, ninv);
  copy_words<6>(ret, c0);
  copy_words<6>(ret + 6, c1);
}

void fp384x2_mont_square_lazy(uint64_t ret[12], const uint64_t a[12], const uint64_t p[6], uint64_t ninv) {
  uint64_t t[7];
  mont_mul_raw(t, a, a + 6, p, ninv);
  uint64_t c1[6];
  plain_add(c1, t, t);

  uint64_t sum[6], diff[6];
  plain_add(sum, a, a + 6);
  // a0 < a1 leaves diff = a0 - a1 + 2^384, whose product carries an extra sum: take it off.
  const uint64_t below = mask_of_bit(plain_sub(diff, a, a + 6));
  mont_mul_raw(t, sum, diff, p, ninv);
  uint64_t borrow = 0;
  uint64_t c0[6];
  for (int i = 0; i < 6; ++i) c0[i] = sub_borrow(t[i], sum[i] & below, borrow);
  sub_borrow(t[6], 0, borrow);
  const uint64_t mask = mask_of_bit(borrow);
  uint64_t carry = 0;
  for (int i = 0; i < 6; ++i) c0[i] = add_carry(c0[i], p[i] & mask, carry);
  copy_words<6>(ret, c0);
  copy_words<6>(ret + 6, c1);
}

void fp384x2_mul_wide(uint64_t ret[24], const uint64_t a[12], const uint64_t b[12], const uint64_t p[6]) {
  uint64_t t0[12], t1[12], s[12], sa[6], sb[6];
  mul_wide(t0, a, b);
  mul_wide(t1, a + 6, b + 6);
  plain_add(sa, a, a + 6);
  plain_add(sb, b, b + 6);
  mul_wide(s, sa, sb);
  karatsuba_components(ret, t0, t1, s, p);
}

void fp384x2_square_wide(uint64_t ret[24], const uint64_t a[12], const uint64_t p[6]) {
  uint64_t sum[6], diff[6], c0[12], c1[12];
  plain_add(sum, a, a + 6);
  fp384_sub_mod(diff, a, a + 6, p);
  mul_wide(c0, sum, diff);
  mul_wide(c1, a, a + 6);
  for (int i = 11; i > 0; --i) c1[i] = (c1[i] << 1) | (c1[i - 1] >> 63);
  c1[0] <<= 1;
  copy_words<12>(ret, c0);
  copy_words<12>(ret + 12, c1);
}

void fp384x2_mul_by_1_plus_u(uint64_t ret[12], const uint64_t a[12], const uint64_t p[6]) {
  uint64_t c0[6], c1[6];
  fp384_sub_mod(c0, a, a + 6, p);
  fp384_add_mod(c1, a, a + 6, p);
  copy_words<6>(ret, c0);
  copy_words<6>(ret + 6, c1);
}

uint32_t fp384x2_sign_parity(const uint64_t a[12], const uint64_t p[6]) {
  return combine_sign_parity(fp384_sign_parity(a, p), fp384_sign_parity(a + 6, p), a, a + 6);
}

uint32_t fp384x2_sign_parity_mont(const uint64_t a[12], const uint64_t p[6], uint64_t ninv) {
  uint64_t c[12];
  fp384_from_mont(c, a, p, ninv);
  fp384_from_mont(c + 6, a + 6, p, ninv);
  return fp384x2_sign_parity(c, p);
}

}  // namespace zuro::gpu
