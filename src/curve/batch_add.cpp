#include "curve/batch_add.h"

namespace zuro {

void g1_batch_add_accumulate(G1Affine& a, G1Affine& b, const Fq& half, Fq& acc) {
  if (a.infinity || b.infinity) return;
  if (a.x == b.x) {
    // Opposite points, and also a point with y = 0 added to itself (it is its own
    // negation): the sum is the point at infinity and the pair contributes no
    // denominator, so a zero 2y never reaches the shared inversion.
    if (a.y != b.y || a.y.is_zero()) {
      a.infinity = true;
      b.infinity = true;
      return;
    }
    Fq x_sq = fq_square(b.x);
    fq_sub_assign(b.x, b.y);
    a.x = b.y;
    fq_double_in_place(a.x);
    a.y = x_sq;
    fq_double_in_place(a.y);
    fq_add_assign(a.y, x_sq);
    Fq t = fq_mul(a.y, half);
    fq_sub_assign(b.y, t);
    fq_mul_assign(a.y, acc);
    fq_mul_assign(acc, a.x);
    return;
  }
  fq_sub_assign(a.x, b.x);
  fq_sub_assign(a.y, b.y);
  fq_mul_assign(a.y, acc);
  fq_mul_assign(acc, a.x);
}

void g1_batch_add_finish(G1Affine& a, const G1Affine& b, Fq& inv) {
  if (a.infinity) {
    a = b;
    return;
  }
  if (b.infinity) return;
  Fq lambda = fq_mul(a.y, inv);
  fq_mul_assign(inv, a.x);
  Fq s = b.x;
  fq_double_in_place(s);
  fq_add_assign(s, a.x);
  a.x = fq_square(lambda);
  fq_sub_assign(a.x, s);
  Fq y = b.x;
  fq_sub_assign(y, a.x);
  fq_mul_assign(y, lambda);
  fq_sub_assign(y, b.y);
  a.y = y;
}

}  // namespace zuro
