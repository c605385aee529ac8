#include "field/fq2.h"

namespace zuro {

std::optional<Fq2> fq2_inverse(const Fq2& a) {
  if (a.is_zero()) return std::nullopt;
  Fq t = fq_square(a.c0);
  fq_sub_assign(t, fq_mul_by_nonresidue(fq_square(a.c1)));
  auto s = fq_inverse(t);
  if (!s) return std::nullopt;  // unreachable: -5 is a non-residue, so the norm of a non-zero a is non-zero
  Fq2 r{a.c0, a.c1};
  fq_mul_assign(r.c0, *s);
  fq_mul_assign(r.c1, *s);
  r.c1 = fq_neg(r.c1);
  return r;
}

}  // namespace zuro
