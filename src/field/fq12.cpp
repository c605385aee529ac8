#include "field/fq12.h"

#include "base/bit_iterator.h"
#include "field/frobenius_coeffs.h"

namespace zuro {

std::optional<Fq12> fq12_inverse(const Fq12& f) {
  if (fq6_is_zero(f.c0) && fq6_is_zero(f.c1)) return std::nullopt;
  // (c0 - c1 w) / (c0^2 - v c1^2): the norm down to Fq6 carries the only inversion.
  Fq6 t = f.c0;
  fq6_square(t);
  Fq6 t1 = f.c1;
  fq6_square(t1);
  fq6_sub_assign(t, fq6_mul_by_nonresidue(t1));
  auto t_inv = fq6_inverse(t);
  if (!t_inv) return std::nullopt;  // unreachable: the norm of a non-zero element is non-zero
  Fq12 r{*t_inv, *t_inv};
  fq6_mul_assign(r.c0, f.c0);
  fq6_mul_assign(r.c1, f.c1);
  r.c1 = fq6_neg(r.c1);
  return r;
}

namespace {

// x^(q^power) on the coefficients of an Fq6: conjugate each Fq2 when power is odd (the
// FP2_C1 entry is then -1), then scale by v^(q^power - 1) and v^(2 q^power - 2).
void fq6_frobenius(Fq6& a, std::size_t i2, std::size_t i6) {
  fq_mul_assign(a.c0.c1, FP2_C1[i2]);
  fq_mul_assign(a.c1.c1, FP2_C1[i2]);
  fq_mul_assign(a.c2.c1, FP2_C1[i2]);
  fq2_mul_assign(a.c1, FP6_C1[i6]);
  fq2_mul_assign(a.c2, FP6_C2[i6]);
}

}  // namespace

void fq12_frobenius_map(Fq12& f, uint64_t power) {
  const std::size_t i2 = power % 2, i6 = power % 6, i12 = power % 12;
  fq6_frobenius(f.c0, i2, i6);
  fq6_frobenius(f.c1, i2, i6);
  // w^(q^power - 1) on the odd half.
  fq2_mul_assign(f.c1.c0, FP12_C1[i12]);
  fq2_mul_assign(f.c1.c1, FP12_C1[i12]);
  fq2_mul_assign(f.c1.c2, FP12_C1[i12]);
}

Fq12 fq12_cyclotomic_exp(const Fq12& f, std::span<const uint64_t> exponent) {
  Fq12 res = kFq12One;
  auto bits = BitIterator::without_leading_zeros(exponent);
  while (auto bit = bits.next()) {
    res = fq12_cyclotomic_square(res);
    if (*bit) fq12_mul_assign(res, f);
  }
  return res;
}

}  // namespace zuro
