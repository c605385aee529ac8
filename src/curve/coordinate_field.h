// The field operations that the short Weierstrass formulas need, for the two coordinate
// fields of BLS12-377 (Fq for G1, Fq2 for G2), so one set of formulas serves both groups.
#pragma once

#include <array>
#include <optional>

#include "field/fq.h"
#include "field/fq2.h"

namespace zuro {

template <class F>
struct CoordinateField;

template <>
struct CoordinateField<Fq> {
  static constexpr Fq zero() { return kFqZero; }
  static constexpr Fq one() { return kFqOne; }
  static bool is_zero(const Fq& a) { return a.is_zero(); }
  static void add(Fq& a, const Fq& b) { fq_add_assign(a, b); }
  static void sub(Fq& a, const Fq& b) { fq_sub_assign(a, b); }
  static void dbl(Fq& a) { fq_double_in_place(a); }
  static void mul(Fq& a, const Fq& b) { fq_mul_assign(a, b); }
  static void square(Fq& a) { fq_square_in_place(a); }
  static Fq neg(const Fq& a) { return fq_neg(a); }
  static std::optional<Fq> inverse(const Fq& a) { return fq_inverse(a); }
  // a0 b0 + a1 b1 with a single reduction pass.
  static Fq sum_of_two_products(const Fq& a0, const Fq& b0, const Fq& a1, const Fq& b1) {
    const std::array<Fq, 2> a{a0, a1}, b{b0, b1};
    return fq_sum_of_products(a, b);
  }
};

template <>
struct CoordinateField<Fq2> {
  static constexpr Fq2 zero() { return kFq2Zero; }
  static constexpr Fq2 one() { return kFq2One; }
  static bool is_zero(const Fq2& a) { return a.is_zero(); }
  static void add(Fq2& a, const Fq2& b) { fq2_add_assign(a, b); }
  static void sub(Fq2& a, const Fq2& b) { fq2_sub_assign(a, b); }
  static void dbl(Fq2& a) { fq2_double_in_place(a); }
  static void mul(Fq2& a, const Fq2& b) { fq2_mul_assign(a, b); }
  static void square(Fq2& a) { fq2_square_in_place(a); }
  static Fq2 neg(const Fq2& a) { return fq2_neg(a); }
  static std::optional<Fq2> inverse(const Fq2& a) { return fq2_inverse(a); }
  static Fq2 sum_of_two_products(const Fq2& a0, const Fq2& b0, const Fq2& a1, const Fq2& b1) {
    Fq2 acc = fq2_mul(a0, b0);
    fq2_add_assign(acc, fq2_mul(a1, b1));
    return acc;
  }
};

}  // namespace zuro
