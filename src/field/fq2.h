// The quadratic extension Fq2 = Fq[u]/(u^2 + 5): coordinates of G2 points and the lowest
// floor of the pairing tower.
#pragma once

#include <array>
#include <optional>

#include "field/fq.h"
#include "field/fq_wide.h"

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

// -5 x: the multiple 5 (q - x) reduced by masked subtractions, no field product.
constexpr Fq fq_mul_by_nonresidue(const Fq& x) { return fq_minus_five_times(x); }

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

// Unreduced Fq2 values for the lazily reduced products of the tower (see fq_wide.h):
// coefficients at most A q, and double-width coefficients at most K q^2.
template <unsigned A>
struct Fq2Lazy {
  FqLazy<A> c0, c1;
};
template <unsigned K>
struct Fq2Wide {
  FqWide<K> c0, c1;
};

constexpr Fq2Lazy<1> fq2_lazy(const Fq2& a) { return {fq_lazy(a.c0), fq_lazy(a.c1)}; }

template <unsigned A, unsigned B>
constexpr Fq2Lazy<A + B> fq2_lazy_add(const Fq2Lazy<A>& a, const Fq2Lazy<B>& b) {
  return {fq_lazy_add(a.c0, b.c0), fq_lazy_add(a.c1, b.c1)};
}

template <unsigned A, unsigned A1>
constexpr Fq2Lazy<A> fq2_lazy_relax(const Fq2Lazy<A1>& a) {
  static_assert(A1 <= A);
  return {FqLazy<A>{a.c0.limbs}, FqLazy<A>{a.c1.limbs}};
}

// u a = -5 a1 + a0 u without reduction.
constexpr Fq2Lazy<5> fq2_lazy_times_nonresidue(const Fq2& a) {
  return {fq_lazy_minus_five(a.c1), FqLazy<5>{a.c0.limbs}};
}

// Karatsuba: v0 = a0 b0, v1 = a1 b1, and (a0 + a1)(b0 + b1) - v0 - v1 = a0 b1 + a1 b0,
// an exact difference of integers; the real part v0 - 5 v1 takes an offset of 5 A B q^2.
template <unsigned A, unsigned B>
constexpr Fq2Wide<6 * A * B> fq2_mul_wide(const Fq2Lazy<A>& a, const Fq2Lazy<B>& b) {
  constexpr unsigned kProduct = A * B;
  const FqWide<kProduct> v0 = fq_mul_wide(a.c0, b.c0);
  const FqWide<kProduct> v1 = fq_mul_wide(a.c1, b.c1);
  const auto s = fq_mul_wide(fq_lazy_add(a.c0, a.c1), fq_lazy_add(b.c0, b.c1));
  const FqWide<2 * kProduct> cross = fq_wide_sub_exact<2 * kProduct>(s, v0, v1);
  const FqWide<6 * kProduct> real = fq_wide_sub_five_times(v0, v1);
  return {real, FqWide<6 * kProduct>{cross.limbs}};
}

// (a0 + a1 u)^2 = (a0 + a1)(a0 - 5 a1) + 4 a0 a1 + 2 a0 a1 u: two products.
constexpr Fq2Wide<16> fq2_square_wide(const Fq2& a) {
  const FqWide<1> v = fq_mul_wide(fq_lazy(a.c0), fq_lazy(a.c1));
  const FqWide<12> w =
      fq_mul_wide(fq_lazy_add(fq_lazy(a.c0), fq_lazy(a.c1)), fq_lazy_add(fq_lazy(a.c0), fq_lazy_minus_five(a.c1)));
  const FqWide<16> real = fq_wide_add(w, fq_wide_shl<2>(v));
  const FqWide<2> imag = fq_wide_shl<1>(v);
  return {real, FqWide<16>{imag.limbs}};
}

template <unsigned K1, unsigned K2>
constexpr Fq2Wide<K1 + K2> fq2_wide_add(const Fq2Wide<K1>& a, const Fq2Wide<K2>& b) {
  return {fq_wide_add(a.c0, b.c0), fq_wide_add(a.c1, b.c1)};
}

template <unsigned K1, unsigned K2>
constexpr Fq2Wide<K1 + K2> fq2_wide_sub(const Fq2Wide<K1>& a, const Fq2Wide<K2>& b) {
  return {fq_wide_sub(a.c0, b.c0), fq_wide_sub(a.c1, b.c1)};
}

// a + u b = (a0 - 5 b1) + (a1 + b0) u.
template <unsigned K1, unsigned K2>
constexpr Fq2Wide<K1 + 5 * K2> fq2_wide_add_times_nonresidue(const Fq2Wide<K1>& a, const Fq2Wide<K2>& b) {
  return {fq_wide_sub_five_times(a.c0, b.c1), FqWide<K1 + 5 * K2>{fq_wide_add(a.c1, b.c0).limbs}};
}

// a - u b = (a0 + 5 b1) + (a1 - b0) u.
template <unsigned K1, unsigned K2>
constexpr Fq2Wide<K1 + 5 * K2> fq2_wide_sub_times_nonresidue(const Fq2Wide<K1>& a, const Fq2Wide<K2>& b) {
  const FqWide<5 * K2> five_b1 = fq_wide_add(fq_wide_shl<2>(b.c1), b.c1);
  return {fq_wide_add(a.c0, five_b1), FqWide<K1 + 5 * K2>{fq_wide_sub(a.c1, b.c0).limbs}};
}

// The same value under a looser bound.
template <unsigned K, unsigned K1>
constexpr Fq2Wide<K> fq2_wide_relax(const Fq2Wide<K1>& a) {
  static_assert(K1 <= K);
  return {FqWide<K>{a.c0.limbs}, FqWide<K>{a.c1.limbs}};
}

template <unsigned K>
constexpr Fq2 fq2_reduce(const Fq2Wide<K>& a) {
  return Fq2{fq_reduce(a.c0), fq_reduce(a.c1)};
}

// a and b may be the same object.
// Schoolbook as two sums of two products, each with one interleaved reduction; the -5 of
// the real part goes into an unreduced operand 5 (q - a1). a and b may be the same object.
inline void fq2_mul_assign(Fq2& a, const Fq2& b) {
  const std::array<Fq, 2> lhs0{a.c0, Fq{fq_lazy_minus_five(a.c1).limbs}}, rhs0{b.c0, b.c1};
  const std::array<Fq, 2> lhs1{a.c0, a.c1}, rhs1{b.c1, b.c0};
  const Fq c0 = fq_sum_of_products(lhs0, rhs0);
  a.c1 = fq_sum_of_products(lhs1, rhs1);
  a.c0 = c0;
}

// The same two products as fq2_square_wide, each reduced in its own Montgomery product:
// m = (a0 + a1)(a0 - 5 a1) from unreduced operands (at most 2q and 6q) and w = 2 a0 a1,
// independent of each other; then c0 = m + 2 w and c1 = w.
constexpr void fq2_square_in_place(Fq2& a) {
  const FqLazy<1> a0 = fq_lazy(a.c0);
  const Fq m = fq_mul_lazy(fq_lazy_add(a0, fq_lazy(a.c1)), fq_lazy_add(a0, fq_lazy_minus_five(a.c1)));
  const Fq w = fq_mul_lazy(fq_lazy_add(a0, a0), fq_lazy(a.c1));
  Fq c0 = w;
  mont::double_in_place(c0);
  mont::add_assign(c0, m);
  a = Fq2{c0, w};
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
