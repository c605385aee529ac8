#include "gpu/host/host_normalize.h"

#include "gpu/host/fp384_mont.h"
#include "gpu/host/fp384_words.h"
#include "gpu/host/host_fp_inverse.h"
#include "gpu/host/host_fq_constants.h"

namespace zuro::gpu {

using namespace fp384_detail;

namespace {

void mont_mul(host_fp_t& ret, const host_fp_t& a, const host_fp_t& b) {
  fp384_mont_mul(ret.words, a.words, b.words, kHostQ, kHostQNinv);
}

// All ones when a is zero, else 0.
uint64_t zero_mask(const host_fp_t& a) {
  uint64_t any = 0;
  for (uint64_t w : a.words) any |= w;
  return ~mask_nonzero(any);
}

// ZZZ, or `one` at infinity, so that a running product never becomes zero.
host_fp_t denominator(const host_xyzz_t& p, const host_fp_t& one) {
  host_fp_t z;
  select_words<6>(z.words, zero_mask(p.ZZZ), one.words, p.ZZZ.words);
  return z;
}

// The affine point from y = 1 / ZZZ (0 at infinity, which zeroes both coordinates).
void finish(host_affine_t& out, const host_xyzz_t& p, host_fp_t y) {
  host_fp_t t, x;
  mont_mul(t, y, p.ZZ);                                     // ZZ / ZZZ
  fp384_mont_square(x.words, t.words, kHostQ, kHostQNinv);  // ZZ^2 / ZZZ^2 = 1 / ZZ
  mont_mul(x, x, p.X);
  mont_mul(y, y, p.Y);
  out.x = x;
  out.y = y;
}

}  // namespace

void xyzz_to_affine_each(const host_xyzz_t* in, host_affine_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const host_xyzz_t p = in[i];
    host_fp_t y;
    fp_inverse_ct(&y, 1, &p.ZZZ);  // 0 for infinity
    finish(out[i], p, y);
  }
}

void xyzz_to_affine_batch(const host_xyzz_t* in, host_affine_t* out, std::size_t count) {
  if (count == 0) return;
  const uint64_t plain_one[6] = {1, 0, 0, 0, 0, 0};
  host_fp_t one;
  fp384_mont_mul(one.words, kHostQR2, plain_one, kHostQ, kHostQNinv);  // R mod q

  // out[i].x = z_0 * ... * z_i for the denominators z.
  host_fp_t acc = one;
  for (std::size_t i = 0; i < count; ++i) {
    mont_mul(acc, acc, denominator(in[i], one));
    out[i].x = acc;
  }
  host_fp_t inv;
  fp_inverse_ct(&inv, 1, &acc);

  // Walking back, inv = 1 / (z_0 * ... * z_i) on entry to step i.
  const host_fp_t zero{};
  for (std::size_t i = count; i-- > 0;) {
    host_fp_t y = inv;
    if (i > 0) {
      mont_mul(y, inv, out[i - 1].x);  // 1 / z_i
      mont_mul(inv, inv, denominator(in[i], one));
    }
    select_words<6>(y.words, zero_mask(in[i].ZZZ), zero.words, y.words);
    finish(out[i], in[i], y);
  }
}

}  // namespace zuro::gpu
