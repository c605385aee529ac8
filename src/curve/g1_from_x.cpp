#include "curve/g1_from_x.h"

#include "base/invariant_stop.h"
#include "curve/larger_root.h"
#include "field/fq_sqrt.h"
#include "field/legendre.h"

namespace zuro {

std::optional<G1Affine> g1_affine_from_x_coordinate(const Fq& x, bool greatest) {
  Fq t = fq_square(x);
  fq_mul_assign(t, x);
  fq_add_assign(t, kFqOne);

  Fq s = kFqZero;
  if (!t.is_zero()) {
    if (fq_legendre(t) != LegendreSymbol::QuadraticResidue) return std::nullopt;
    auto root = fq_sqrt(t);
    // Euler's criterion has just said t is a square.
    if (!root) stop_on_broken_invariant(kUnwrapNoneMessage);
    s = *root;
  }
  // The square root picks either sign; choose canonically.
  const Fq neg_s = fq_neg(s);
  const bool s_is_larger = fq_is_larger_root(s);
  const Fq y = greatest == s_is_larger ? s : neg_s;
  return G1Affine{x, y, false};
}

}  // namespace zuro
