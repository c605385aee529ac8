// Lazily reduced Montgomery arithmetic: the plain double-width product of two (possibly
// unreduced) values, sums and differences of such products, and one Montgomery reduction
// for the whole combination. Extension-field products are sums of several base-field
// products; reducing once per result coefficient instead of once per product saves most of
// the reduction work.
//
// A double-width value t = lo + hi 2^(64N) is reduced as REDC(lo) + hi, which equals
// t 2^(-64N) modulo p: REDC(lo) is at most p, so the sum is below p + 1 + hi and a few
// masked subtractions of p, 2p, 4p, ... make it canonical.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "field/montgomery.h"

namespace zuro::mont {

template <class C>
using Limbs = std::array<uint64_t, C::kLimbs>;
template <class C>
using WideLimbs = std::array<uint64_t, 2 * C::kLimbs>;

template <std::size_t N>
constexpr std::array<uint64_t, 2 * N> mul_wide_portable(const std::array<uint64_t, N>& a,
                                                        const std::array<uint64_t, N>& b) {
  std::array<uint64_t, 2 * N> t{};
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) {
    uint64_t carry = 0;
#pragma GCC unroll 8
    for (std::size_t j = 0; j < N; ++j) {
      u128 v = static_cast<u128>(a[j]) * b[i] + t[i + j] + carry;
      t[i + j] = static_cast<uint64_t>(v);
      carry = static_cast<uint64_t>(v >> 64);
    }
    t[i + N] = carry;
  }
  return t;
}

// The exact product a * b of two N-word integers.
template <class C>
constexpr WideLimbs<C> mul_wide(const Limbs<C>& a, const Limbs<C>& b) {
#ifdef ZURO_FIELD_X86_ADX
  if constexpr (C::kLimbs == 6) {
    if (!std::is_constant_evaluated()) {
      WideLimbs<C> t;
      x86_adx::mul_wide6(t.data(), a.data(), b.data());
      return t;
    }
  }
#endif
  return mul_wide_portable(a, b);
}

// REDC(lo) for an N-word lo: lo 2^(-64N) mod p, as a value at most p.
template <class C>
constexpr Limbs<C> reduce_low_portable(const Limbs<C>& lo) {
  constexpr std::size_t N = C::kLimbs;
  constexpr uint64_t inv = kInv<C>;
  const auto& p = C::kModulus;
  std::array<uint64_t, N + 1> t{};
  for (std::size_t i = 0; i < N; ++i) t[i] = lo[i];
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) {
    const uint64_t m = t[0] * inv;
    u128 v = static_cast<u128>(m) * p[0] + t[0];
    uint64_t carry = static_cast<uint64_t>(v >> 64);
#pragma GCC unroll 8
    for (std::size_t j = 1; j < N; ++j) {
      v = static_cast<u128>(m) * p[j] + t[j] + carry;
      t[j - 1] = static_cast<uint64_t>(v);
      carry = static_cast<uint64_t>(v >> 64);
    }
    t[N - 1] = carry;  // the running value stays below 2^(64N)
  }
  Limbs<C> r{};
  for (std::size_t i = 0; i < N; ++i) r[i] = t[i];
  return r;
}

template <class C>
constexpr Limbs<C> reduce_low(const Limbs<C>& lo) {
#ifdef ZURO_FIELD_X86_ADX
  if constexpr (C::kLimbs == 6) {
    if (!std::is_constant_evaluated()) {
      Limbs<C> r;
      x86_adx::reduce_low6<StaticModulus<C>>(r.data(), lo.data());
      return r;
    }
  }
#endif
  return reduce_low_portable<C>(lo);
}

// k p as an N-word integer (k p must fit).
template <class C>
consteval Limbs<C> modulus_times(uint64_t k) {
  Limbs<C> r{};
  uint64_t carry = 0;
  for (std::size_t i = 0; i < C::kLimbs; ++i) {
    u128 v = static_cast<u128>(C::kModulus[i]) * k + carry;
    r[i] = static_cast<uint64_t>(v);
    carry = static_cast<uint64_t>(v >> 64);
  }
  if (carry != 0) throw "multiple of the modulus does not fit";
  return r;
}

template <class C, uint64_t K>
inline constexpr Limbs<C> kModulusTimes = modulus_times<C>(K);

// t - k p when t is not below k p, else t; no data-dependent branch.
template <class C, uint64_t K>
constexpr void subtract_if_not_below(Limbs<C>& t) {
  constexpr std::size_t N = C::kLimbs;
  const auto& kp = kModulusTimes<C, K>;
  Limbs<C> d{};
  uint64_t borrow = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) d[i] = sub_with_borrow(t[i], kp[i], borrow);
  uint64_t keep_t = 0 - borrow;
#if defined(__x86_64__) && !defined(ZURO_NO_ASM)
  if (!std::is_constant_evaluated()) __asm__("" : "+r"(keep_t));
#endif
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) t[i] = d[i] ^ ((d[i] ^ t[i]) & keep_t);
}

// t mod p for t below M p, M a power of two: masked subtractions of (M/2) p, ..., 2p, p.
template <class C, uint64_t M>
constexpr void reduce_below_multiple(Limbs<C>& t) {
  static_assert(M >= 1 && (M & (M - 1)) == 0);
  if constexpr (M > 1) {
    subtract_if_not_below<C, M / 2>(t);
    reduce_below_multiple<C, M / 2>(t);
  }
}

}  // namespace zuro::mont
