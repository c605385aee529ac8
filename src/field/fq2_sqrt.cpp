#include "field/fq2_sqrt.h"

#include "base/invariant_stop.h"
#include "field/fq_sqrt.h"
#include "field/legendre.h"

namespace zuro {

// With N = norm(a) = alpha^2, the root (x0, x1) satisfies x0^2 = (c0 +- alpha)/2 and
// x1 = c1 / (2 x0); the sign of alpha is the one that makes x0^2 a square in Fq.
std::optional<Fq2> fq2_sqrt(const Fq2& a) {
  if (a.c1.is_zero()) {
    auto r = fq_sqrt(a.c0);
    if (!r) return std::nullopt;
    return Fq2{*r, kFqZero};
  }

  // a is a square in Fq2 exactly when its norm is a square in Fq. The norm is non-zero
  // because c1 != 0 and -5 is a non-residue.
  const Fq norm = fq2_norm(a);
  if (fq_pow(norm, kFqModulusMinusOneDivTwo) != kFqOne) return std::nullopt;

  auto alpha = fq_sqrt(norm);
  if (!alpha) stop_on_broken_invariant("We are in the QR case, the norm should have a square root");

  Fq delta = a.c0;
  fq_add_assign(delta, *alpha);
  fq_mul_assign(delta, kFqOneHalf);
  if (is_quadratic_non_residue(fq_legendre(delta))) fq_sub_assign(delta, *alpha);

  auto c0 = fq_sqrt(delta);
  if (!c0) stop_on_broken_invariant("Delta must have a square root");
  auto c0_inverse = fq_inverse(*c0);
  if (!c0_inverse) stop_on_broken_invariant("c0 must have an inverse");

  Fq c1 = a.c1;
  fq_mul_assign(c1, kFqOneHalf);
  fq_mul_assign(c1, *c0_inverse);
  return Fq2{*c0, c1};
}

}  // namespace zuro
