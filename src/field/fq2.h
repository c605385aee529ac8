// The quadratic extension Fq2 = Fq[u]/(u^2 + 5): coordinates of G2 points and the lowest
// floor of the pairing tower.
#pragma once

#include <array>
#include <optional>

#include "field/fq.h"

namespace zuro {

struct Fq2 {
  Fq c0;
  Fq c1;  // the value is c0 + c1 u, u^2 = -5

  constexpr bool is_zero() const { return c0.is_zero() && c1.is_zero(); }
  friend constexpr bool operator==(const Fq2&, const Fq2&) = default;
};
static_assert(sizeof(Fq2) == 96);

inline constexpr Fq2 kFq2Zero{};
inline constexpr Fq2 kFq2One{kFqOne, kFqZero};

// -5 x with doublings, a negation and a subtraction instead of a multiplication.
constexpr Fq fq_mul_by_nonresidue(const Fq& x) {
  Fq t = x;
  mont::double_in_place(t);
  t = mont::neg(t);
  mont::double_in_place(t);
  mont::sub_assign(t, x);
  return t;
}

constexpr void fq2_add_assign(Fq2& a, const Fq2& b) {
  mont::add_assign(a.c0, b.c0);
  mont::add_assign(a.c1, b.c1);
}

constexpr void fq2_sub_assign(Fq2& a, const Fq2& b) {
  mont::sub_assign(a.c0, b.c0);
  mont::sub_assign(a.c1, b.c1);
}

constexpr Fq2 fq2_neg(const Fq2& a) { return Fq2{mont::neg(a.c0), mont::neg(a.c1)}; }

constexpr void fq2_double_in_place(Fq2& a) {
  mont::double_in_place(a.c0);
  mont::double_in_place(a.c1);
}

// Schoolbook product paired into two sums of products; a and b may be the same object.
inline void fq2_mul_assign(Fq2& a, const Fq2& b) {
  const Fq n = fq_mul_by_nonresidue(a.c1);
  const std::array<Fq, 2> lhs0{a.c0, n}, rhs0{b.c0, b.c1};
  const std::array<Fq, 2> lhs1{a.c0, a.c1}, rhs1{b.c1, b.c0};
  Fq c0 = fq_sum_of_products(lhs0, rhs0);
  Fq c1 = fq_sum_of_products(lhs1, rhs1);
  a.c0 = c0;
  a.c1 = c1;
}

// Complex squaring with two base-field multiplications: (c0^2 - 5 c1^2, 2 c0 c1).
constexpr void fq2_square_in_place(Fq2& a) {
  Fq d = a.c0;
  mont::sub_assign(d, a.c1);
  Fq e = a.c0;
  mont::sub_assign(e, fq_mul_by_nonresidue(a.c1));
  Fq p = a.c0;
  mont::mul_assign(p, a.c1);
  mont::mul_assign(d, e);
  mont::add_assign(d, p);
  a.c1 = p;
  mont::double_in_place(a.c1);
  a.c0 = d;
  mont::add_assign(a.c0, fq_mul_by_nonresidue(p));
}

inline Fq2 fq2_square(Fq2 a) {
  fq2_square_in_place(a);
  return a;
}

inline Fq2 fq2_mul(Fq2 a, const Fq2& b) {
  fq2_mul_assign(a, b);
  return a;
}

// (c0 - c1 u) / (c0^2 + 5 c1^2); absent exactly for zero.
std::optional<Fq2> fq2_inverse(const Fq2& a);

}  // namespace zuro
