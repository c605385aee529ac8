// The cubic extension Fq6 = Fq2[v]/(v^3 - u), the middle floor of the pairing tower
// (v^6 = -5). Every operation reads all of its operands before writing the first one, so a
// value may be passed as both.
#pragma once

#include <optional>

#include "field/fq2.h"

namespace zuro {

struct Fq6 {
  Fq2 c0;
  Fq2 c1;
  Fq2 c2;  // the value is c0 + c1 v + c2 v^2

  constexpr bool is_zero() const { return c0.is_zero() && c1.is_zero() && c2.is_zero(); }
  friend constexpr bool operator==(const Fq6&, const Fq6&) = default;
};
static_assert(sizeof(Fq6) == 288);

inline constexpr Fq6 kFq6Zero{};
inline constexpr Fq6 kFq6One{kFq2One, kFq2Zero, kFq2Zero};

// u x = -5 x1 + x0 u: a coefficient move and a multiplication by -5, no field product.
constexpr Fq2 fq2_mul_by_nonresidue(const Fq2& x) { return Fq2{fq_mul_by_nonresidue(x.c1), x.c0}; }

constexpr void fq6_add_assign(Fq6& a, const Fq6& b) {
  fq2_add_assign(a.c0, b.c0);
  fq2_add_assign(a.c1, b.c1);
  fq2_add_assign(a.c2, b.c2);
}

constexpr void fq6_sub_assign(Fq6& a, const Fq6& b) {
  fq2_sub_assign(a.c0, b.c0);
  fq2_sub_assign(a.c1, b.c1);
  fq2_sub_assign(a.c2, b.c2);
}

constexpr Fq6 fq6_neg(const Fq6& a) { return Fq6{fq2_neg(a.c0), fq2_neg(a.c1), fq2_neg(a.c2)}; }

// v a = u a2 + a0 v + a1 v^2: the non-residue of Fq12 = Fq6[w]/(w^2 - v).
constexpr Fq6 fq6_mul_by_nonresidue(const Fq6& a) { return Fq6{fq2_mul_by_nonresidue(a.c2), a.c0, a.c1}; }

namespace tower_detail {
inline Fq2 fq2_sum(Fq2 a, const Fq2& b) {
  fq2_add_assign(a, b);
  return a;
}
}  // namespace tower_detail

// Three-term Karatsuba: six Fq2 products.
inline void fq6_mul_assign(Fq6& a, const Fq6& b) {
  using tower_detail::fq2_sum;
  const Fq2 t0 = fq2_mul(a.c0, b.c0);
  const Fq2 t1 = fq2_mul(a.c1, b.c1);
  const Fq2 t2 = fq2_mul(a.c2, b.c2);

  Fq2 c0 = fq2_mul(fq2_sum(a.c1, a.c2), fq2_sum(b.c1, b.c2));
  fq2_sub_assign(c0, t1);
  fq2_sub_assign(c0, t2);
  c0 = fq2_mul_by_nonresidue(c0);
  fq2_add_assign(c0, t0);

  Fq2 c1 = fq2_mul(fq2_sum(a.c0, a.c1), fq2_sum(b.c0, b.c1));
  fq2_sub_assign(c1, t0);
  fq2_sub_assign(c1, t1);
  fq2_add_assign(c1, fq2_mul_by_nonresidue(t2));

  Fq2 c2 = fq2_mul(fq2_sum(a.c0, a.c2), fq2_sum(b.c0, b.c2));
  fq2_sub_assign(c2, t0);
  fq2_sub_assign(c2, t2);
  fq2_add_assign(c2, t1);

  a.c0 = c0;
  a.c1 = c1;
  a.c2 = c2;
}

// a (b0 + b1 v), the product with an operand whose v^2 coefficient is zero: five Fq2 products.
inline void fq6_mul_sparse(Fq6& a, const Fq2& b0, const Fq2& b1) {
  using tower_detail::fq2_sum;
  const Fq2 t0 = fq2_mul(a.c0, b0);
  const Fq2 t1 = fq2_mul(a.c1, b1);

  Fq2 c0 = fq2_mul(b1, fq2_sum(a.c1, a.c2));
  fq2_sub_assign(c0, t1);
  c0 = fq2_mul_by_nonresidue(c0);
  fq2_add_assign(c0, t0);

  Fq2 c2 = fq2_mul(b0, fq2_sum(a.c0, a.c2));
  fq2_sub_assign(c2, t0);
  fq2_add_assign(c2, t1);

  Fq2 c1 = fq2_mul(fq2_sum(b0, b1), fq2_sum(a.c0, a.c1));
  fq2_sub_assign(c1, t0);
  fq2_sub_assign(c1, t1);

  a.c0 = c0;
  a.c1 = c1;
  a.c2 = c2;
}

// Chung-Hasan squaring (SQR2): two Fq2 products and three Fq2 squarings.
inline void fq6_square(Fq6& a) {
  const Fq2 s0 = fq2_square(a.c0);
  Fq2 s1 = fq2_mul(a.c0, a.c1);
  fq2_double_in_place(s1);
  Fq2 s2 = a.c0;
  fq2_sub_assign(s2, a.c1);
  fq2_add_assign(s2, a.c2);
  fq2_square_in_place(s2);
  Fq2 s3 = fq2_mul(a.c1, a.c2);
  fq2_double_in_place(s3);
  const Fq2 s4 = fq2_square(a.c2);

  a.c0 = s0;
  fq2_add_assign(a.c0, fq2_mul_by_nonresidue(s3));
  a.c1 = s1;
  fq2_add_assign(a.c1, fq2_mul_by_nonresidue(s4));
  a.c2 = s1;
  fq2_add_assign(a.c2, s2);
  fq2_add_assign(a.c2, s3);
  fq2_sub_assign(a.c2, s0);
  fq2_sub_assign(a.c2, s4);
}

// Through the norm down to Fq2, so that the one base-field inversion is inside fq2_inverse.
// Absent exactly for zero.
std::optional<Fq6> fq6_inverse(const Fq6& a);

// Coefficient by coefficient, c0.c0 first; values are fully reduced, so limbs decide.
constexpr bool fq6_eq(const Fq6& a, const Fq6& b) {
  return a.c0.c0 == b.c0.c0 && a.c0.c1 == b.c0.c1 && a.c1.c0 == b.c1.c0 && a.c1.c1 == b.c1.c1 &&
         a.c2.c0 == b.c2.c0 && a.c2.c1 == b.c2.c1;
}

constexpr bool fq6_is_zero(const Fq6& a) { return a.is_zero(); }

}  // namespace zuro
