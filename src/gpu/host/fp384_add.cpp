#include "gpu/host/fp384_add.h"

#include "gpu/host/fp384_mont_steps.h"
#include "gpu/host/fp384_words.h"

namespace zuro::gpu {

using namespace fp384_detail;

namespace {

inline void double_once(uint64_t x[6], const uint64_t p[6]) {
  uint64_t s[6];
  const uint64_t carry = x[5] >> 63;
  for (int i = 5; i > 0; --i) s[i] = (x[i] << 1) | (x[i - 1] >> 63);
  s[0] = x[0] << 1;
  subtract_p_if_not_below(x, s, carry, p);
}

inline void halve_once(uint64_t x[6], const uint64_t p[6]) {
  const uint64_t odd = mask_of_bit(x[0] & 1);
  uint64_t s[6];
  uint64_t carry = 0;
  for (int i = 0; i < 6; ++i) s[i] = add_carry(x[i], p[i] & odd, carry);
  for (int i = 0; i < 5; ++i) x[i] = (s[i] >> 1) | (s[i + 1] << 63);
  x[5] = (s[5] >> 1) | (carry << 63);
}

}  // namespace

void fp384_add_mod(uint64_t ret[6], const uint64_t a[6], const uint64_t b[6], const uint64_t p[6]) {
  uint64_t s[6];
  uint64_t carry = 0;
  for (int i = 0; i < 6; ++i) s[i] = add_carry(a[i], b[i], carry);
  subtract_p_if_not_below(ret, s, carry, p);
}

void fp384_sub_mod(uint64_t ret[6], const uint64_t a[6], const uint64_t b[6], const uint64_t p[6]) {
  uint64_t d[6];
  uint64_t borrow = 0;
  for (int i = 0; i < 6; ++i) d[i] = sub_borrow(a[i], b[i], borrow);
  const uint64_t mask = mask_of_bit(borrow);
  uint64_t carry = 0;
  for (int i = 0; i < 6; ++i) ret[i] = add_carry(d[i], p[i] & mask, carry);
}

void fp384_double_n(uint64_t ret[6], const uint64_t a[6], uint32_t count, const uint64_t p[6]) {
  uint64_t x[6];
  copy_words<6>(x, a);
  for (uint32_t i = 0; i < count; ++i) double_once(x, p);
  copy_words<6>(ret, x);
}

void fp384_halve_n(uint64_t ret[6], const uint64_t a[6], uint32_t count, const uint64_t p[6]) {
  uint64_t x[6];
  copy_words<6>(x, a);
  for (uint32_t i = 0; i < count; ++i) halve_once(x, p);
  copy_words<6>(ret, x);
}

void fp384_halve(uint64_t ret[6], const uint64_t a[6], const uint64_t p[6]) { fp384_halve_n(ret, a, 1, p); }

void fp384_triple(uint64_t ret[6], const uint64_t a[6], const uint64_t p[6]) {
  uint64_t x[6];
  copy_words<6>(x, a);
  double_once(x, p);
  fp384_add_mod(ret, x, a, p);
}

void fp384_times_8(uint64_t ret[6], const uint64_t a[6], const uint64_t p[6]) { fp384_double_n(ret, a, 3, p); }

void fp384_cond_negate(uint64_t ret[6], const uint64_t a[6], uint64_t flag, const uint64_t p[6]) {
  uint64_t any = 0;
  for (int i = 0; i < 6; ++i) any |= a[i];
  const uint64_t mask = mask_nonzero(flag) & mask_nonzero(any);
  uint64_t d[6];
  uint64_t borrow = 0;
  for (int i = 0; i < 6; ++i) d[i] = sub_borrow(p[i], a[i], borrow);
  select_words<6>(ret, mask, d, a);
}

uint32_t fp384_sign_parity(const uint64_t a[6], const uint64_t p[6]) {
  // (p - 1) / 2 is p shifted right by one, p being odd; a is above it when the difference borrows.
  uint64_t borrow = 0;
  for (int i = 0; i < 6; ++i) {
    const uint64_t half = (p[i] >> 1) | (i < 5 ? p[i + 1] << 63 : 0);
    sub_borrow(half, a[i], borrow);
  }
  return static_cast<uint32_t>((a[0] & 1) | (borrow << 1));
}

}  // namespace zuro::gpu
