#include "field/fq6.h"

namespace zuro {

std::optional<Fq6> fq6_inverse(const Fq6& a) {
  if (fq6_is_zero(a)) return std::nullopt;
  // s0, s1, s2 are the cofactors of multiplication by a; a0 s0 + u (a2 s1 + a1 s2) is its
  // determinant, the norm of a down to Fq2.
  Fq2 s0 = fq2_square(a.c0);
  fq2_sub_assign(s0, fq2_mul(fq2_mul_by_nonresidue(a.c2), a.c1));
  Fq2 s1 = fq2_mul_by_nonresidue(fq2_square(a.c2));
  fq2_sub_assign(s1, fq2_mul(a.c0, a.c1));
  Fq2 s2 = fq2_square(a.c1);
  fq2_sub_assign(s2, fq2_mul(a.c0, a.c2));

  Fq2 t = fq2_mul(a.c2, s1);
  fq2_add_assign(t, fq2_mul(a.c1, s2));
  t = fq2_mul_by_nonresidue(t);
  fq2_add_assign(t, fq2_mul(a.c0, s0));

  auto r = fq2_inverse(t);
  if (!r) return std::nullopt;  // unreachable: the norm of a non-zero element is non-zero
  return Fq6{fq2_mul(s0, *r), fq2_mul(s1, *r), fq2_mul(s2, *r)};
}

}  // namespace zuro
