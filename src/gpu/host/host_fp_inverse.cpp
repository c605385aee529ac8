#include "gpu/host/host_fp_inverse.h"

#include <cstdlib>

#include "gpu/host/fp384_add.h"
#include "gpu/host/fp384_inverse.h"
#include "gpu/host/fp384_mont.h"
#include "gpu/host/host_fq_constants.h"

namespace zuro::gpu {

namespace {

struct inverse_constants {
  uint64_t p_left[6];   // q shifted up until its top bit is bit 383
  uint64_t four_r2[6];  // 4 * R^2 mod q: turns 2^-2 * x^-1 into the Montgomery form of x^-1
};

inverse_constants derive_inverse_constants() {
  inverse_constants c{};
  unsigned shift = 0;
  for (uint64_t top = kHostQ[5]; (top >> 63) == 0; top <<= 1) ++shift;
  for (int i = 5; i > 0; --i) c.p_left[i] = (kHostQ[i] << shift) | (kHostQ[i - 1] >> (64 - shift));
  c.p_left[0] = kHostQ[0] << shift;
  fp384_double_n(c.four_r2, kHostQR2, 2, kHostQ);
  return c;
}

}  // namespace

host_fp_t* fp_inverse_ct(host_fp_t* out, uint32_t numerator, const host_fp_t* in) {
  if (numerator != 1) std::abort();
  static const inverse_constants constants = derive_inverse_constants();
  uint64_t w[12];
  fp384_ct_inverse_wide(w, in->words, kHostQ, constants.p_left);
  // w = 2^766 / (x R); one reduction leaves 2^-2 / x, the product with 4 R^2 gives R / x.
  fp384_mont_reduce(w, w, kHostQ, kHostQNinv);
  fp384_mont_mul(out->words, w, constants.four_r2, kHostQ, kHostQNinv);
  return out;
}

}  // namespace zuro::gpu
