// Norm and square root in Fq2 = Fq[u]/(u^2 + 5), by reduction to two roots in Fq.
#pragma once

#include <optional>

#include "field/fq.h"
#include "field/fq2.h"

namespace zuro {

// c0^2 + 5 c1^2, the product of a with its conjugate.
inline Fq fq2_norm(const Fq2& a) {
  Fq t0 = a.c0;
  fq_square_in_place(t0);
  Fq t1 = a.c1;
  fq_square_in_place(t1);
  Fq norm = fq_neg(fq_mul_by_nonresidue(t1));
  fq_add_assign(norm, t0);
  return norm;
}

// 1/2 in Montgomery form: (q + 1)/2 times R^2 by one Montgomery product.
inline constexpr Fq kFqOneHalf = [] {
  Fq h{kFqModulusPlusOneDivTwo.limbs};
  mont::mul_assign(h, Fq{mont::kR2<FqConfig>.limbs});
  return h;
}();
static_assert(mont::to_uint(kFqOneHalf) == kFqModulusPlusOneDivTwo);

// A square root of a, or absent. An element (c0, 0) is only looked up in Fq: when c0 is a
// non-residue of Fq the result is absent, although c0 has roots of the form c1 u. The G2
// point decoder relies on exactly this behaviour, so it must not be "fixed".
std::optional<Fq2> fq2_sqrt(const Fq2& a);

}  // namespace zuro
