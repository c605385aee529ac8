// Prime-field arithmetic in Montgomery form, shared by the scalar field (four limbs) and
// the base field (six limbs). Every function is usable in constant expressions, so the
// derived constants and tables of the fields are computed and checked at compile time;
// at run time, products on x86-64 with ADX and BMI2 take the routines of
// montgomery_x86_adx.h, and inversion runs the divstep algorithm of safegcd.h.
//
// A config type supplies `kLimbs` and `kModulus`; the modulus must leave the top two bits
// of its top limb clear, which lets multiplication run without an extra accumulator word.
//
// Variable time: a product or square ends with a subtraction of p taken by a branch (see
// final_subtract); addition, subtraction, negation and doubling correct by masks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "base/bit_iterator.h"
#include "field/bigint.h"
#include "field/montgomery_x86_addsub.h"
#include "field/montgomery_x86_adx.h"
#include "field/safegcd.h"

namespace zuro {

template <class Config>
struct Fp {
  static constexpr std::size_t N = Config::kLimbs;
  // The held integer a * R mod p, R = 2^(64N); always below p.
  std::array<uint64_t, N> limbs{};

  constexpr bool is_zero() const {
    for (std::size_t i = 0; i < N; ++i)
      if (limbs[i] != 0) return false;
    return true;
  }
  friend constexpr bool operator==(const Fp&, const Fp&) = default;
};

namespace mont {

template <class C>
inline constexpr BigInt<C::kLimbs> kModulus = C::kModulus;

// -p^-1 mod 2^64 by Newton iteration (each step doubles the correct low bits).
template <class C>
consteval uint64_t derive_inv() {
  uint64_t p0 = C::kModulus[0];
  uint64_t inv = 1;
  for (int i = 0; i < 6; ++i) inv *= 2 - p0 * inv;
  return ~inv + 1;
}

// 2^k mod p by repeated modular doubling from 1.
template <class C>
consteval BigInt<C::kLimbs> derive_pow2(std::size_t k) {
  BigInt<C::kLimbs> x{};
  x[0] = 1;
  for (std::size_t i = 0; i < k; ++i) {
    uint64_t out = bigint_shl1(x);
    if (out != 0 || !bigint_less(x, C::kModulus)) bigint_sub(x, C::kModulus);
  }
  return x;
}

template <class C>
inline constexpr uint64_t kInv = derive_inv<C>();
template <class C>
inline constexpr BigInt<C::kLimbs> kR = derive_pow2<C>(64 * C::kLimbs);
template <class C>
inline constexpr BigInt<C::kLimbs> kR2 = derive_pow2<C>(128 * C::kLimbs);

// The modulus words and -p^-1 mod 2^64 as plain static constants, the form in which the
// assembly routines address them directly. Hidden, so that position-independent code
// reaches them RIP-relative too rather than through the GOT, which would cost a register
// per operand.
template <class C, class = std::make_index_sequence<C::kLimbs>>
struct StaticModulus;
template <class C, std::size_t... I>
struct StaticModulus<C, std::index_sequence<I...>> {
  [[gnu::visibility("hidden")]] static constexpr uint64_t p[] = {C::kModulus[I]...};
  [[gnu::visibility("hidden")]] static constexpr uint64_t inv = kInv<C>;
};

template <class C>
constexpr bool modulus_fits_no_carry() {
  return (C::kModulus[C::kLimbs - 1] >> 62) == 0;
}

// t -= p when t is not below p. A branch rather than a conditional move: the subtraction is
// rarely due, and with a move every word of the result waits for the whole comparison, which
// made dependent chains of products 10-20% slower.
template <class C>
constexpr void final_subtract(std::array<uint64_t, C::kLimbs>& t) {
  constexpr std::size_t N = C::kLimbs;
  const auto& p = C::kModulus;
  bool below = false;  // equal to p counts as not below
  for (std::size_t i = N; i-- > 0;) {
    if (t[i] != p[i]) {
      below = t[i] < p[i];
      break;
    }
  }
  if (!below) {
    uint64_t borrow = 0;
    for (std::size_t i = 0; i < N; ++i) {
      u128 d = static_cast<u128>(t[i]) - p[i] - borrow;
      t[i] = static_cast<uint64_t>(d);
      borrow = static_cast<uint64_t>(d >> 64) & 1;
    }
  }
}

template <class C>
constexpr Fp<C> zero() {
  return Fp<C>{};
}

template <class C>
constexpr Fp<C> one() {
  return Fp<C>{kR<C>.limbs};
}

// a <- a * b * R^-1 mod p (CIOS; the two carry chains meet in the top word). The portable
// form, also the one used in constant expressions.
template <class C>
constexpr void mul_assign_portable(Fp<C>& a, const Fp<C>& b) {
  static_assert(modulus_fits_no_carry<C>());
  constexpr std::size_t N = C::kLimbs;
  constexpr uint64_t inv = kInv<C>;
  const auto& p = C::kModulus;
  std::array<uint64_t, N> t{};
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) {
    u128 acc = static_cast<u128>(a.limbs[0]) * b.limbs[i] + t[0];
    t[0] = static_cast<uint64_t>(acc);
    uint64_t carry_a = static_cast<uint64_t>(acc >> 64);
    uint64_t m = t[0] * inv;
    u128 red = static_cast<u128>(m) * p[0] + t[0];
    uint64_t carry_r = static_cast<uint64_t>(red >> 64);
#pragma GCC unroll 8
    for (std::size_t j = 1; j < N; ++j) {
      acc = static_cast<u128>(a.limbs[j]) * b.limbs[i] + t[j] + carry_a;
      carry_a = static_cast<uint64_t>(acc >> 64);
      red = static_cast<u128>(m) * p[j] + static_cast<uint64_t>(acc) + carry_r;
      carry_r = static_cast<uint64_t>(red >> 64);
      t[j - 1] = static_cast<uint64_t>(red);
    }
    t[N - 1] = carry_a + carry_r;
  }
  final_subtract<C>(t);
  a.limbs = t;
}

// At run time the widths with a hand-scheduled routine take it; constant expressions and
// other targets use the portable code. Both give the same fully reduced value.
template <class C>
constexpr void mul_assign(Fp<C>& a, const Fp<C>& b) {
#ifdef ZURO_FIELD_X86_ADX
  if constexpr (x86_adx::kHasMul<C::kLimbs>) {
    if (!std::is_constant_evaluated()) {
      x86_adx::mul<StaticModulus<C>>(a.limbs.data(), a.limbs.data(), b.limbs.data());
      final_subtract<C>(a.limbs);
      return;
    }
  }
#endif
  mul_assign_portable(a, b);
}

// Montgomery reduction of a double-width value: returns the upper half after N rounds.
template <class C>
constexpr std::array<uint64_t, C::kLimbs> reduce_wide(std::array<uint64_t, 2 * C::kLimbs> t) {
  constexpr std::size_t N = C::kLimbs;
  constexpr uint64_t inv = kInv<C>;
  const auto& p = C::kModulus;
  uint64_t carry2 = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) {
    uint64_t m = t[i] * inv;
    uint64_t carry = 0;
#pragma GCC unroll 8
    for (std::size_t j = 0; j < N; ++j) {
      u128 v = static_cast<u128>(m) * p[j] + t[i + j] + carry;
      t[i + j] = static_cast<uint64_t>(v);
      carry = static_cast<uint64_t>(v >> 64);
    }
    u128 top = static_cast<u128>(t[i + N]) + carry + carry2;
    t[i + N] = static_cast<uint64_t>(top);
    carry2 = static_cast<uint64_t>(top >> 64);
  }
  std::array<uint64_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = t[N + i];
  return out;
}

// a <- a^2 with N(N+1)/2 word products, in the row-by-row order of the product so that
// each reduction round follows its row. Since a^2 = sum_i a_i 2^(64i) (a_i 2^(64i) +
// 2 sum_{j>i} a_j 2^(64j)), row i multiplies a_i by the words a_i, then those of 2a from
// position i+1 on, without the bit that 2a carries in from a_i itself (the bound on p
// keeps 2a within N words). Row i lands at word 2i, i.e. at word i after i reductions.
template <class C>
constexpr void square_in_place_portable(Fp<C>& a) {
  static_assert(modulus_fits_no_carry<C>());
  constexpr std::size_t N = C::kLimbs;
  constexpr uint64_t inv = kInv<C>;
  const auto& p = C::kModulus;
  const auto& x = a.limbs;
  // shifted[j] = x[j] << 1; doubled[j] adds the top bit of x[j - 1]: the words of 2a.
  std::array<uint64_t, N> shifted{}, doubled{};
  for (std::size_t j = 0; j < N; ++j) {
    shifted[j] = x[j] << 1;
    doubled[j] = j == 0 ? shifted[j] : shifted[j] | (x[j - 1] >> 63);
  }
  std::array<uint64_t, N + 1> t{};
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) {
    u128 acc = static_cast<u128>(x[i]) * x[i] + t[i];
    t[i] = static_cast<uint64_t>(acc);
    uint64_t carry = static_cast<uint64_t>(acc >> 64);
#pragma GCC unroll 8
    for (std::size_t j = i + 1; j < N; ++j) {
      acc = static_cast<u128>(x[i]) * (j == i + 1 ? shifted[j] : doubled[j]) + t[j] + carry;
      t[j] = static_cast<uint64_t>(acc);
      carry = static_cast<uint64_t>(acc >> 64);
    }
    t[N] = carry;
    const uint64_t m = t[0] * inv;
    u128 red = static_cast<u128>(m) * p[0] + t[0];
    carry = static_cast<uint64_t>(red >> 64);
#pragma GCC unroll 8
    for (std::size_t j = 1; j < N; ++j) {
      red = static_cast<u128>(m) * p[j] + t[j] + carry;
      t[j - 1] = static_cast<uint64_t>(red);
      carry = static_cast<uint64_t>(red >> 64);
    }
    t[N - 1] = t[N] + carry;  // the running value stays below 3p, within N words
  }
  std::array<uint64_t, N> r{};
  for (std::size_t j = 0; j < N; ++j) r[j] = t[j];
  final_subtract<C>(r);
  a.limbs = r;
}

template <class C>
constexpr void square_in_place(Fp<C>& a) {
#ifdef ZURO_FIELD_X86_ADX
  if constexpr (x86_adx::kHasMul<C::kLimbs>) {
    if (!std::is_constant_evaluated()) {
      x86_adx::sqr<StaticModulus<C>>(a.limbs.data(), a.limbs.data());
      final_subtract<C>(a.limbs);
      return;
    }
  }
#endif
  square_in_place_portable(a);
}

template <class C>
constexpr Fp<C> square(Fp<C> b) {
  square_in_place(b);
  return b;
}

// t - p when t is not below p, else t, without a data-dependent branch: additions are
// the most frequent field operations and their outcome is a coin toss for the predictor.
template <class C>
constexpr void reduce_once_branchless(std::array<uint64_t, C::kLimbs>& t) {
  constexpr std::size_t N = C::kLimbs;
  const auto& p = C::kModulus;
  std::array<uint64_t, N> d{};
  uint64_t borrow = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) d[i] = sub_with_borrow(t[i], p[i], borrow);
  uint64_t keep_t = 0 - borrow;  // all ones when t < p
#if defined(__x86_64__) && !defined(ZURO_NO_ASM)
  // Opaque to the vectorizer, which would otherwise move the limbs through vector registers.
  if (!std::is_constant_evaluated()) __asm__("" : "+r"(keep_t));
#endif
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) t[i] = d[i] ^ ((d[i] ^ t[i]) & keep_t);
}

template <class C>
constexpr void add_assign(Fp<C>& a, const Fp<C>& b) {
  constexpr std::size_t N = C::kLimbs;
#ifdef ZURO_FIELD_X86_ADDSUB
  if constexpr (N == 6) {
    if (!std::is_constant_evaluated()) {
      x86_addsub::add6<StaticModulus<C>>(a.limbs.data(), b.limbs.data());
      return;
    }
  }
#endif
  std::array<uint64_t, N> s{};
  uint64_t carry = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) s[i] = add_with_carry(a.limbs[i], b.limbs[i], carry);
  reduce_once_branchless<C>(s);
  a.limbs = s;
}

template <class C>
constexpr bool limbs_less(const std::array<uint64_t, C::kLimbs>& a, const std::array<uint64_t, C::kLimbs>& b) {
  for (std::size_t i = C::kLimbs; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

// a - b, adding p back (under a mask) when the subtraction borrows.
template <class C>
constexpr void sub_assign(Fp<C>& a, const Fp<C>& b) {
  constexpr std::size_t N = C::kLimbs;
  const auto& p = C::kModulus;
#ifdef ZURO_FIELD_X86_ADDSUB
  if constexpr (N == 6) {
    if (!std::is_constant_evaluated()) {
      x86_addsub::sub6<StaticModulus<C>>(a.limbs.data(), b.limbs.data());
      return;
    }
  }
#endif
  uint64_t borrow = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) a.limbs[i] = sub_with_borrow(a.limbs[i], b.limbs[i], borrow);
  const uint64_t add_p = 0 - borrow;
  uint64_t carry = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) a.limbs[i] = add_with_carry(a.limbs[i], p[i] & add_p, carry);
}

template <class C>
constexpr void double_in_place(Fp<C>& a) {
  constexpr std::size_t N = C::kLimbs;
#ifdef ZURO_FIELD_X86_ADDSUB
  if constexpr (N == 6) {
    if (!std::is_constant_evaluated()) {
      x86_addsub::double6<StaticModulus<C>>(a.limbs.data());
      return;
    }
  }
#endif
  std::array<uint64_t, N> s{};
  s[0] = a.limbs[0] << 1;
#pragma GCC unroll 8
  for (std::size_t i = 1; i < N; ++i) s[i] = (a.limbs[i] << 1) | (a.limbs[i - 1] >> 63);
  reduce_once_branchless<C>(s);
  a.limbs = s;
}

// p - a, and zero for zero.
template <class C>
constexpr Fp<C> neg(const Fp<C>& a) {
  const auto& p = C::kModulus;
  uint64_t any = 0;
  for (std::size_t i = 0; i < C::kLimbs; ++i) any |= a.limbs[i];
  const uint64_t nonzero = 0 - static_cast<uint64_t>(any != 0);
  Fp<C> r;
  uint64_t borrow = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < C::kLimbs; ++i) r.limbs[i] = sub_with_borrow(p[i] & nonzero, a.limbs[i], borrow);
  return r;
}

// The element with canonical value x; absent when x is not below p.
template <class C>
constexpr std::optional<Fp<C>> from_uint(const BigInt<C::kLimbs>& x) {
  if (x.is_zero()) return Fp<C>{};
  if (!bigint_less(x, C::kModulus)) return std::nullopt;
  Fp<C> r{x.limbs};
  mul_assign(r, Fp<C>{kR2<C>.limbs});
  return r;
}

// For compile-time constants that are known to be in range.
template <class C>
consteval Fp<C> from_hex(const char* text) {
  // Assigned, not initialised: clang 14 rejects a consteval call in an initialiser here.
  std::optional<Fp<C>> v;
  v = from_uint<C>(bigint_from_hex<C::kLimbs>(text));
  if (!v) throw "constant not below the modulus";
  return *v;
}

// The canonical value: one reduction with a zero upper half (already below p).
template <class C>
constexpr BigInt<C::kLimbs> to_uint(const Fp<C>& a) {
  constexpr std::size_t N = C::kLimbs;
  std::array<uint64_t, 2 * N> t{};
  for (std::size_t i = 0; i < N; ++i) t[i] = a.limbs[i];
  return BigInt<N>{reduce_wide<C>(t)};
}

// Left-to-right square-and-multiply from the highest set bit of the exponent.
template <class C>
constexpr Fp<C> pow(const Fp<C>& base, std::span<const uint64_t> exponent) {
  Fp<C> result = one<C>();
  auto bits = BitIterator::without_leading_zeros(exponent);
  while (auto bit = bits.next()) {
    square_in_place(result);
    if (*bit) mul_assign(result, base);
  }
  return result;
}

template <class C>
inline constexpr std::size_t kSafegcdDigits = safegcd::digits_for(C::kModulus);
template <class C>
inline constexpr safegcd::Signed62<kSafegcdDigits<C>> kModulus62 = safegcd::to_signed62<kSafegcdDigits<C>>(C::kModulus);

// a^-1, absent for zero. The held integer of a is a R; dividing R^2 by it gives a^-1 R,
// the held form of the inverse, with no conversion step.
template <class C>
constexpr std::optional<Fp<C>> inverse(const Fp<C>& a) {
  if (a.is_zero()) return std::nullopt;
  const uint64_t p_inv62 = (~kInv<C> + 1) & safegcd::kMask62;
  return Fp<C>{safegcd::inverse_times(BigInt<C::kLimbs>{a.limbs}, kR2<C>, kModulus62<C>, p_inv62).limbs};
}

}  // namespace mont
}  // namespace zuro
