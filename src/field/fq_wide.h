// Unreduced base-field values for the lazily reduced tower products, with their bounds in
// the type so that the compiler checks every step stays in range:
//   FqLazy<A>: a six-word value at most A q (sums of reduced values, never reduced);
//   FqWide<K>: a twelve-word value at most K q^2 (sums of products, awaiting one reduction).
// Subtraction adds the multiple of q^2 that bounds the subtrahend, so values stay
// non-negative; all of it is congruent modulo q, and fq_reduce turns the held integer t of
// a sum of products of Montgomery forms into the Montgomery form of its value, t R^-1 mod q.
#pragma once

#include <array>
#include <cstdint>

#include "field/fq.h"
#include "field/montgomery_wide.h"

namespace zuro {

template <unsigned A>
struct FqLazy {
  static_assert(A >= 1 && A <= 128, "A q must stay below 2^384");
  std::array<uint64_t, 6> limbs;
};

template <unsigned K>
struct FqWide {
  static_assert(K >= 1 && K <= 8192, "K q^2 must stay well below 2^768");
  std::array<uint64_t, 12> limbs;
};

namespace fq_wide_detail {

// These helpers are constexpr rather than consteval because clang 14 rejects a consteval
// call on a template parameter; every use initialises a constexpr variable.

// K q^2 as twelve words.
constexpr std::array<uint64_t, 12> modulus_squared_times(uint64_t k) {
  const auto& q = FqConfig::kModulus;
  std::array<uint64_t, 12> sq = mont::mul_wide_portable(q.limbs, q.limbs);
  std::array<uint64_t, 12> r{};
  uint64_t carry = 0;
  for (std::size_t i = 0; i < 12; ++i) {
    u128 v = static_cast<u128>(sq[i]) * k + carry;
    r[i] = static_cast<uint64_t>(v);
    carry = static_cast<uint64_t>(v >> 64);
  }
  return r;
}

template <unsigned K>
inline constexpr std::array<uint64_t, 12> kModulusSquaredTimes = modulus_squared_times(K);

// Smallest power of two M with (M - 1) 2^384 > K q, i.e. REDC(lo) + hi < M q for a value
// at most K q^2 (REDC(lo) <= q, hi <= K q^2 / 2^384 and q < 2^377).
constexpr uint64_t reduction_multiple(unsigned k) {
  uint64_t m = 2;
  while ((m - 1) * 128 < k) m *= 2;
  return m;
}

}  // namespace fq_wide_detail

constexpr FqLazy<1> fq_lazy(const Fq& a) { return {a.limbs}; }

template <unsigned A, unsigned B>
constexpr FqLazy<A + B> fq_lazy_add(const FqLazy<A>& a, const FqLazy<B>& b) {
  FqLazy<A + B> r;
  uint64_t carry = 0;
#pragma GCC unroll 6
  for (std::size_t i = 0; i < 6; ++i) r.limbs[i] = add_with_carry(a.limbs[i], b.limbs[i], carry);
  return r;
}

// 5 (q - a) for a reduced a: the value -5 a without any reduction.
constexpr FqLazy<5> fq_lazy_minus_five(const Fq& a) {
  const auto& q = FqConfig::kModulus;
  std::array<uint64_t, 6> d{};
  uint64_t borrow = 0;
#pragma GCC unroll 6
  for (std::size_t i = 0; i < 6; ++i) d[i] = sub_with_borrow(q[i], a.limbs[i], borrow);
  FqLazy<5> r;
  uint64_t carry = 0;
#pragma GCC unroll 6
  for (std::size_t i = 0; i < 6; ++i) r.limbs[i] = add_with_carry(d[i], d[i], carry);
  carry = 0;
#pragma GCC unroll 6
  for (std::size_t i = 0; i < 6; ++i) r.limbs[i] = add_with_carry(r.limbs[i], r.limbs[i], carry);
  carry = 0;
#pragma GCC unroll 6
  for (std::size_t i = 0; i < 6; ++i) r.limbs[i] = add_with_carry(r.limbs[i], d[i], carry);
  return r;
}

template <unsigned A, unsigned B>
constexpr FqWide<A * B> fq_mul_wide(const FqLazy<A>& a, const FqLazy<B>& b) {
  return {mont::mul_wide<FqConfig>(a.limbs, b.limbs)};
}

template <unsigned K1, unsigned K2>
constexpr FqWide<K1 + K2> fq_wide_add(const FqWide<K1>& a, const FqWide<K2>& b) {
  FqWide<K1 + K2> r;
  uint64_t carry = 0;
#pragma GCC unroll 12
  for (std::size_t i = 0; i < 12; ++i) r.limbs[i] = add_with_carry(a.limbs[i], b.limbs[i], carry);
  return r;
}

// a + K2 q^2 - b.
template <unsigned K1, unsigned K2>
constexpr FqWide<K1 + K2> fq_wide_sub(const FqWide<K1>& a, const FqWide<K2>& b) {
  const auto& offset = fq_wide_detail::kModulusSquaredTimes<K2>;
  std::array<uint64_t, 12> d{};
  uint64_t borrow = 0;
#pragma GCC unroll 12
  for (std::size_t i = 0; i < 12; ++i) d[i] = sub_with_borrow(offset[i], b.limbs[i], borrow);
  FqWide<K1 + K2> r;
  uint64_t carry = 0;
#pragma GCC unroll 12
  for (std::size_t i = 0; i < 12; ++i) r.limbs[i] = add_with_carry(a.limbs[i], d[i], carry);
  return r;
}

// a - b - c where the caller knows the difference is an exact non-negative integer at most
// K q^2 (the cross terms of a Karatsuba product).
template <unsigned K, unsigned K1, unsigned K2, unsigned K3>
constexpr FqWide<K> fq_wide_sub_exact(const FqWide<K1>& a, const FqWide<K2>& b, const FqWide<K3>& c) {
  FqWide<K> r;
  uint64_t borrow = 0;
#pragma GCC unroll 12
  for (std::size_t i = 0; i < 12; ++i) r.limbs[i] = sub_with_borrow(a.limbs[i], b.limbs[i], borrow);
  borrow = 0;
#pragma GCC unroll 12
  for (std::size_t i = 0; i < 12; ++i) r.limbs[i] = sub_with_borrow(r.limbs[i], c.limbs[i], borrow);
  return r;
}

// 2^S a, as S doublings (carry chains only; see below).
template <unsigned S, unsigned K>
constexpr FqWide<(K << S)> fq_wide_shl(const FqWide<K>& a) {
  static_assert(S >= 1 && S <= 3);
  FqWide<(K << S)> r{a.limbs};
  for (unsigned s = 0; s < S; ++s) {
    uint64_t carry = 0;
#pragma GCC unroll 12
    for (std::size_t i = 0; i < 12; ++i) r.limbs[i] = add_with_carry(r.limbs[i], r.limbs[i], carry);
  }
  return r;
}

// a - 5 b, as a + 5 (K2 q^2 - b).
template <unsigned K1, unsigned K2>
constexpr FqWide<K1 + 5 * K2> fq_wide_sub_five_times(const FqWide<K1>& a, const FqWide<K2>& b) {
  const auto& offset = fq_wide_detail::kModulusSquaredTimes<K2>;
  std::array<uint64_t, 12> d{};
  uint64_t borrow = 0;
#pragma GCC unroll 12
  for (std::size_t i = 0; i < 12; ++i) d[i] = sub_with_borrow(offset[i], b.limbs[i], borrow);
  // 5d as d + d, doubled, plus d: carry chains only, since a shift between two steps
  // of a chain would clobber the carry flag.
  FqWide<K1 + 5 * K2> r;
  uint64_t carry = 0;
#pragma GCC unroll 12
  for (std::size_t i = 0; i < 12; ++i) r.limbs[i] = add_with_carry(d[i], d[i], carry);
  carry = 0;
#pragma GCC unroll 12
  for (std::size_t i = 0; i < 12; ++i) r.limbs[i] = add_with_carry(r.limbs[i], r.limbs[i], carry);
  carry = 0;
#pragma GCC unroll 12
  for (std::size_t i = 0; i < 12; ++i) r.limbs[i] = add_with_carry(r.limbs[i], d[i], carry);
  carry = 0;
#pragma GCC unroll 12
  for (std::size_t i = 0; i < 12; ++i) r.limbs[i] = add_with_carry(r.limbs[i], a.limbs[i], carry);
  return r;
}

// The Montgomery form of t R^-1 mod q, fully reduced.
template <unsigned K>
constexpr Fq fq_reduce(const FqWide<K>& t) {
  constexpr uint64_t kM = fq_wide_detail::reduction_multiple(K);
  std::array<uint64_t, 6> lo{}, hi{};
  for (std::size_t i = 0; i < 6; ++i) {
    lo[i] = t.limbs[i];
    hi[i] = t.limbs[6 + i];
  }
  std::array<uint64_t, 6> r = mont::reduce_low<FqConfig>(lo);
  uint64_t carry = 0;
#pragma GCC unroll 6
  for (std::size_t i = 0; i < 6; ++i) r[i] = add_with_carry(r[i], hi[i], carry);
  mont::reduce_below_multiple<FqConfig, kM>(r);
  return Fq{r};
}

// -5 x, fully reduced: 5 (q - x) is at most 5 q, then masked subtractions of 4q, 2q, q.
constexpr Fq fq_minus_five_times(const Fq& x) {
  FqLazy<5> t = fq_lazy_minus_five(x);
  mont::reduce_below_multiple<FqConfig, 8>(t.limbs);
  return Fq{t.limbs};
}

// The Montgomery product a b R^-1 mod q of two unreduced operands, fully reduced and in
// constant time. With A B <= 64 the interleaved product ends below a b / 2^384 + q < 2q
// (q < 2^377), so one masked subtraction of q makes it canonical; the portable form is the
// wide product and its reduction.
template <unsigned A, unsigned B>
constexpr Fq fq_mul_lazy(const FqLazy<A>& a, const FqLazy<B>& b) {
  static_assert(A * B <= 64);
#ifdef ZURO_FIELD_X86_ADX
  if (!std::is_constant_evaluated()) {
    Fq r;
    mont::x86_adx::mul<mont::StaticModulus<FqConfig>>(r.limbs.data(), a.limbs.data(), b.limbs.data());
    mont::subtract_if_not_below<FqConfig, 1>(r.limbs);
    return r;
  }
#endif
  return fq_reduce(fq_mul_wide(a, b));
}

}  // namespace zuro
