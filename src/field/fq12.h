// The top of the tower, Fq12 = Fq6[w]/(w^2 - v), where pairing values live (w^6 = u).
//
// The six Fq2 coefficients are numbered as slots: 0 = c0.c0 (1), 1 = c0.c1 (w^2),
// 2 = c0.c2 (w^4), 3 = c1.c0 (w), 4 = c1.c1 (w^3), 5 = c1.c2 (w^5).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "field/fq6.h"

namespace zuro {

struct Fq12 {
  Fq6 c0;
  Fq6 c1;  // the value is c0 + c1 w

  constexpr bool is_zero() const { return c0.is_zero() && c1.is_zero(); }
  friend constexpr bool operator==(const Fq12&, const Fq12&) = default;
};
static_assert(sizeof(Fq12) == 576);

inline constexpr Fq12 kFq12Zero{};
inline constexpr Fq12 kFq12One{kFq6One, kFq6Zero};

namespace tower_detail {
inline Fq6 fq6_sum(Fq6 a, const Fq6& b) {
  fq6_add_assign(a, b);
  return a;
}
inline Fq6 fq6_product(Fq6 a, const Fq6& b) {
  fq6_mul_assign(a, b);
  return a;
}
}  // namespace tower_detail

// Karatsuba over Fq6: three Fq6 products, the sums of the third taken without reduction.
inline void fq12_mul_assign(Fq12& f, const Fq12& g) {
  using namespace tower_detail;
  const Fq6 aa = fq6_reduce(fq6_mul_wide(fq6_lazy(f.c0), fq6_lazy(g.c0)));
  const Fq6 bb = fq6_reduce(fq6_mul_wide(fq6_lazy(f.c1), fq6_lazy(g.c1)));
  Fq6 c1 = fq6_reduce(
      fq6_mul_wide(fq6_lazy_add(fq6_lazy(f.c0), fq6_lazy(f.c1)), fq6_lazy_add(fq6_lazy(g.c0), fq6_lazy(g.c1))));
  fq6_sub_assign(c1, aa);
  fq6_sub_assign(c1, bb);
  Fq6 c0 = aa;
  fq6_add_assign(c0, fq6_mul_by_nonresidue(bb));
  f.c0 = c0;
  f.c1 = c1;
}

// Complex squaring: two Fq6 products, (c0 + c1)(c0 + v c1) - p - v p with p = c0 c1.
inline void fq12_square_in_place(Fq12& f) {
  using namespace tower_detail;
  const Fq6 p = fq6_product(f.c0, f.c1);
  const Fq6Lazy<2> lhs = fq6_lazy_add(fq6_lazy(f.c0), fq6_lazy(f.c1));
  const Fq6Lazy<2> rhs = fq6_lazy_add(fq6_lazy(f.c0), fq6_lazy(fq6_mul_by_nonresidue(f.c1)));
  Fq6 s = fq6_reduce(fq6_mul_wide(lhs, rhs));
  fq6_sub_assign(s, p);
  fq6_sub_assign(s, fq6_mul_by_nonresidue(p));
  f.c0 = s;
  f.c1 = fq6_sum(p, p);
}

// Absent exactly for zero.
std::optional<Fq12> fq12_inverse(const Fq12& f);

// c0 - c1 w: the q^6-th power, and the inverse on the cyclotomic subgroup.
constexpr void fq12_conjugate(Fq12& f) { f.c1 = fq6_neg(f.c1); }

// f <- f^(q^power), with the tables of frobenius_coeffs.h; no exponentiation.
void fq12_frobenius_map(Fq12& f, uint64_t power);

// f <- f (l0 + (l3 + l4 v) w): the sparse operand holds l0, l3, l4 in slots 0, 3, 4.
// Three Fq2 products and two sparse Fq6 products.
inline void fq12_mul_by_line(Fq12& f, const Fq2& l0, const Fq2& l3, const Fq2& l4) {
  using namespace tower_detail;
  Fq6 aa{fq2_mul(f.c0.c0, l0), fq2_mul(f.c0.c1, l0), fq2_mul(f.c0.c2, l0)};
  Fq6 bb = f.c1;
  fq6_mul_sparse(bb, l3, l4);
  Fq6 e = fq6_reduce(fq6_mul_sparse_wide(fq6_lazy_add(fq6_lazy(f.c0), fq6_lazy(f.c1)),
                                         fq2_lazy_add(fq2_lazy(l0), fq2_lazy(l3)), fq2_lazy_relax<2>(fq2_lazy(l4))));
  fq6_sub_assign(e, aa);
  fq6_sub_assign(e, bb);
  f.c1 = e;
  fq6_add_assign(aa, fq6_mul_by_nonresidue(bb));
  f.c0 = aa;
}

namespace tower_detail {
// (x + y r)^2 in Fq2[r]/(r^2 - u) with two Fq2 products: returns (x^2 + u y^2, 2 x y).
// Both products double-width: even = (x + y)(x + u y) - p - u p, odd = 2 p.
inline void fq4_square(const Fq2& x, const Fq2& y, Fq2& even, Fq2& odd) {
  const Fq2Wide<6> p = fq2_mul_wide(fq2_lazy(x), fq2_lazy(y));
  const auto s =
      fq2_mul_wide(fq2_lazy_add(fq2_lazy(x), fq2_lazy(y)), fq2_lazy_add(fq2_lazy(x), fq2_lazy_times_nonresidue(y)));
  even = fq2_reduce(fq2_wide_sub_times_nonresidue(fq2_wide_sub(s, p), p));
  odd = fq2_reduce(Fq2Wide<12>{fq_wide_shl<1>(p.c0), fq_wide_shl<1>(p.c1)});
}

// 2 (t - z) + t, or 2 (t + z) + t; the doubling as a sum of the value with itself.
inline Fq2 thrice_minus_twice(const Fq2& t, const Fq2& z) {
  Fq2 r = t;
  fq2_sub_assign(r, z);
  fq2_add_assign(r, r);
  fq2_add_assign(r, t);
  return r;
}
inline Fq2 thrice_plus_twice(const Fq2& t, const Fq2& z) {
  Fq2 r = t;
  fq2_add_assign(r, z);
  fq2_add_assign(r, r);
  fq2_add_assign(r, t);
  return r;
}
}  // namespace tower_detail

// Granger-Scott squaring, six Fq2 products. Equals the square only on the cyclotomic
// subgroup (order q^4 - q^2 + 1), where every value of the final exponentiation's hard
// part lies; on other inputs it is just this formula's value.
inline Fq12 fq12_cyclotomic_square(const Fq12& f) {
  using namespace tower_detail;
  const Fq2& z0 = f.c0.c0;
  const Fq2& z1 = f.c1.c1;
  const Fq2& z2 = f.c1.c0;
  const Fq2& z3 = f.c0.c2;
  const Fq2& z4 = f.c0.c1;
  const Fq2& z5 = f.c1.c2;
  Fq2 t0, t1, t2, t3, t4, t5;
  fq4_square(z0, z1, t0, t1);
  fq4_square(z2, z3, t2, t3);
  fq4_square(z4, z5, t4, t5);
  Fq12 r;
  r.c0.c0 = thrice_minus_twice(t0, z0);
  r.c1.c1 = thrice_plus_twice(t1, z1);
  r.c1.c0 = thrice_plus_twice(fq2_mul_by_nonresidue(t5), z2);
  r.c0.c2 = thrice_minus_twice(t4, z3);
  r.c0.c1 = thrice_minus_twice(t2, z4);
  r.c1.c2 = thrice_plus_twice(t3, z5);
  return r;
}

// f^exponent for f in the cyclotomic subgroup (limbs least significant first): cyclotomic
// square-and-multiply from the highest set bit. An empty or all-zero exponent gives one.
Fq12 fq12_cyclotomic_exp(const Fq12& f, std::span<const uint64_t> exponent);

}  // namespace zuro
