#include "gpu/host/fp384_mont.h"

#include "gpu/host/fp384_add.h"
#include "gpu/host/fp384_mont_steps.h"
#include "gpu/host/fp384_words.h"

namespace zuro::gpu {

using namespace fp384_detail;

void fp384_mont_mul(uint64_t ret[6], const uint64_t a[6], const uint64_t b[6], const uint64_t p[6], uint64_t ninv) {
  uint64_t t[7];
  mont_mul_raw(t, a, b, p, ninv);
  subtract_p_if_not_below(ret, t, t[6], p);
}

void fp384_mont_square(uint64_t ret[6], const uint64_t a[6], const uint64_t p[6], uint64_t ninv) {
#if defined(ZURO_FP384_X86_ADX)
  // With MULX/ADX the interleaved product beats the separate square and reduction; the
  // value is the same.
  fp384_mont_mul(ret, a, a, p, ninv);
#else
  uint64_t w[12];
  square_wide(w, a);
  uint64_t r[6];
  reduce_lower_half(r, w, p, ninv);
  add_upper_half_and_subtract_p(ret, r, w + 6, p);
#endif
}

void fp384_mont_reduce(uint64_t ret[6], const uint64_t t[12], const uint64_t p[6], uint64_t ninv) {
  uint64_t r[6];
  reduce_lower_half(r, t, p, ninv);
  add_upper_half_and_subtract_p(ret, r, t + 6, p);
}

void fp384_from_mont(uint64_t ret[6], const uint64_t a[6], const uint64_t p[6], uint64_t ninv) {
  uint64_t r[6];
  reduce_lower_half(r, a, p, ninv);
  subtract_p_if_not_below(ret, r, 0, p);
}

void fp384_mul_wide(uint64_t ret[12], const uint64_t a[6], const uint64_t b[6]) {
  uint64_t w[12];
  mul_wide(w, a, b);
  copy_words<12>(ret, w);
}

void fp384_square_wide(uint64_t ret[12], const uint64_t a[6]) {
  uint64_t w[12];
  square_wide(w, a);
  copy_words<12>(ret, w);
}

void fp384_square_n_mul(uint64_t ret[6], const uint64_t a[6], uint32_t count, const uint64_t p[6], uint64_t ninv,
                        const uint64_t b[6]) {
  uint64_t x[6];
  copy_words<6>(x, a);
  for (uint32_t i = 0; i < count; ++i) fp384_mont_square(x, x, p, ninv);
  fp384_mont_mul(ret, x, b, p, ninv);
}

void fp384_square_n_mul_lazy(uint64_t ret[6], const uint64_t a[6], uint32_t count, const uint64_t p[6], uint64_t ninv,
                             const uint64_t b[6]) {
  uint64_t x[6];
  copy_words<6>(x, a);
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t w[12];
    square_wide(w, x);
    uint64_t r[6];
    reduce_lower_half(r, w, p, ninv);
    uint64_t carry = 0;
    for (int k = 0; k < 6; ++k) x[k] = add_carry(r[k], w[6 + k], carry);
  }
  fp384_mont_mul(ret, x, b, p, ninv);
}

uint32_t fp384_sign_parity_mont(const uint64_t a[6], const uint64_t p[6], uint64_t ninv) {
  uint64_t x[6];
  fp384_from_mont(x, a, p, ninv);
  return fp384_sign_parity(x, p);
}

}  // namespace zuro::gpu
