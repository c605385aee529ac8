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

// Unreduced Fq6 values for lazily reduced products (see fq_wide.h).
template <unsigned A>
struct Fq6Lazy {
  Fq2Lazy<A> c0, c1, c2;
};
template <unsigned K>
struct Fq6Wide {
  Fq2Wide<K> c0, c1, c2;
};

constexpr Fq6Lazy<1> fq6_lazy(const Fq6& a) { return {fq2_lazy(a.c0), fq2_lazy(a.c1), fq2_lazy(a.c2)}; }

template <unsigned A, unsigned B>
constexpr Fq6Lazy<A + B> fq6_lazy_add(const Fq6Lazy<A>& a, const Fq6Lazy<B>& b) {
  return {fq2_lazy_add(a.c0, b.c0), fq2_lazy_add(a.c1, b.c1), fq2_lazy_add(a.c2, b.c2)};
}

template <unsigned K>
constexpr Fq6 fq6_reduce(const Fq6Wide<K>& a) {
  return Fq6{fq2_reduce(a.c0), fq2_reduce(a.c1), fq2_reduce(a.c2)};
}

// Three-term Karatsuba over Fq2, six Fq2 products, all kept double-width until the end:
//   c0 = t0 + u (s12 - t1 - t2), c1 = s01 - t0 - t1 + u t2, c2 = s02 - t0 - t2 + t1,
// with ti = ai bi and sij = (ai + aj)(bi + bj).
template <unsigned A, unsigned B>
constexpr Fq6Wide<186 * A * B> fq6_mul_wide(const Fq6Lazy<A>& a, const Fq6Lazy<B>& b) {
  constexpr unsigned K = 186 * A * B;
  const auto t0 = fq2_mul_wide(a.c0, b.c0);
  const auto t1 = fq2_mul_wide(a.c1, b.c1);
  const auto t2 = fq2_mul_wide(a.c2, b.c2);
  const auto s12 = fq2_mul_wide(fq2_lazy_add(a.c1, a.c2), fq2_lazy_add(b.c1, b.c2));
  const auto s01 = fq2_mul_wide(fq2_lazy_add(a.c0, a.c1), fq2_lazy_add(b.c0, b.c1));
  const auto s02 = fq2_mul_wide(fq2_lazy_add(a.c0, a.c2), fq2_lazy_add(b.c0, b.c2));
  const auto c0 = fq2_wide_add_times_nonresidue(t0, fq2_wide_sub(fq2_wide_sub(s12, t1), t2));
  const auto c1 = fq2_wide_add_times_nonresidue(fq2_wide_sub(fq2_wide_sub(s01, t0), t1), t2);
  const auto c2 = fq2_wide_add(fq2_wide_sub(fq2_wide_sub(s02, t0), t2), t1);
  return {fq2_wide_relax<K>(c0), fq2_wide_relax<K>(c1), fq2_wide_relax<K>(c2)};
}

inline void fq6_mul_assign(Fq6& a, const Fq6& b) { a = fq6_reduce(fq6_mul_wide(fq6_lazy(a), fq6_lazy(b))); }

// a (b0 + b1 v), the product with an operand whose v^2 coefficient is zero: five Fq2
// products, double-width until the end.
//   c0 = t0 + u (b1 (a1 + a2) - t1), c1 = (b0 + b1)(a0 + a1) - t0 - t1, c2 = b0 (a0 + a2) - t0 + t1.
template <unsigned A, unsigned B>
constexpr Fq6Wide<96 * A * B> fq6_mul_sparse_wide(const Fq6Lazy<A>& a, const Fq2Lazy<B>& b0, const Fq2Lazy<B>& b1) {
  constexpr unsigned K = 96 * A * B;
  const auto t0 = fq2_mul_wide(a.c0, b0);
  const auto t1 = fq2_mul_wide(a.c1, b1);
  const auto s12 = fq2_mul_wide(fq2_lazy_add(a.c1, a.c2), b1);
  const auto s02 = fq2_mul_wide(fq2_lazy_add(a.c0, a.c2), b0);
  const auto s01 = fq2_mul_wide(fq2_lazy_add(a.c0, a.c1), fq2_lazy_add(b0, b1));
  const auto c0 = fq2_wide_add_times_nonresidue(t0, fq2_wide_sub(s12, t1));
  const auto c1 = fq2_wide_sub(fq2_wide_sub(s01, t0), t1);
  const auto c2 = fq2_wide_add(fq2_wide_sub(s02, t0), t1);
  return {fq2_wide_relax<K>(c0), fq2_wide_relax<K>(c1), fq2_wide_relax<K>(c2)};
}

inline void fq6_mul_sparse(Fq6& a, const Fq2& b0, const Fq2& b1) {
  a = fq6_reduce(fq6_mul_sparse_wide(fq6_lazy(a), fq2_lazy(b0), fq2_lazy(b1)));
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
  return a.c0.c0 == b.c0.c0 && a.c0.c1 == b.c0.c1 && a.c1.c0 == b.c1.c0 && a.c1.c1 == b.c1.c1 && a.c2.c0 == b.c2.c0 &&
         a.c2.c1 == b.c2.c1;
}

constexpr bool fq6_is_zero(const Fq6& a) { return a.is_zero(); }

}  // namespace zuro
