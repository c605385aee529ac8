#include "curve/g1.h"

namespace zuro {

bool g1_is_on_curve(const G1Affine& p) {
  if (p.infinity) return true;
  Fq lhs = fq_square(p.y);
  Fq rhs = fq_square(p.x);
  fq_mul_assign(rhs, p.x);
  fq_add_assign(rhs, kFqOne);
  return lhs == rhs;
}

}  // namespace zuro
