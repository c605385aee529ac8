// The scalar side of GLV multiplication on BLS12-377: splitting k into two halves of about
// 127 bits with the endomorphism eigenvalue lambda = x0^2 - 1 (the G1 path), or into four
// base-x0 parts of at most 64 bits (the G2 path, through psi), and recoding each part into
// signed window-5 digits.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "field/bigint.h"
#include "field/fr.h"

namespace zuro {

namespace glv_detail {

// Schoolbook product of plain integers, wide enough to never overflow.
template <std::size_t N, std::size_t M>
constexpr BigInt<N + M> wide_mul(const BigInt<N>& a, const BigInt<M>& b) {
  BigInt<N + M> out{};
  for (std::size_t i = 0; i < N; ++i) {
    uint64_t carry = 0;
    for (std::size_t j = 0; j < M; ++j) {
      u128 t = static_cast<u128>(a[i]) * b[j] + out[i + j] + carry;
      out[i + j] = static_cast<uint64_t>(t);
      carry = static_cast<uint64_t>(t >> 64);
    }
    out[i + M] = carry;
  }
  return out;
}

}  // namespace glv_detail

// The curve parameter; r = x0^4 - x0^2 + 1.
inline constexpr uint64_t kGlvX0 = 0x8508c00000000001;
inline constexpr BigInt<2> kGlvX0SquaredInt = glv_detail::wide_mul(BigInt<1>{{kGlvX0}}, BigInt<1>{{kGlvX0}});
static_assert(glv_detail::wide_mul(kGlvX0SquaredInt, kGlvX0SquaredInt) == [] {
  // x0^4 - x0^2 + 1 == r  <=>  x0^4 == r + x0^2 - 1
  Uint256 v = kFrModulus;
  bigint_add(v, Uint256{{kGlvX0SquaredInt[0], kGlvX0SquaredInt[1], 0, 0}});
  bigint_sub(v, Uint256{{1, 0, 0, 0}});
  return v;
}());

// Rounding constants: c1 = round(k Q1 / 2^256) ~ k x0^2 / r and c2 = round(k Q2 / 2^256) ~ k / r.
inline constexpr BigInt<3> kGlvQ1{{0x7f72ed32af90182c, 0xb3f7aa969fd37160, 0x3}};
inline constexpr BigInt<3> kGlvQ2{{13, 0, 0}};
inline constexpr BigInt<8> kGlvRoundingOffset{{0, 0, 0, 0x8000000000000000, 0, 0, 0, 0}};

namespace glv_detail {
// Q = floor(2^256 n / r) exactly when Q r <= 2^256 n < (Q + 1) r; n has at most two limbs.
consteval bool is_floor_quotient(const BigInt<3>& q, const BigInt<2>& n) {
  BigInt<7> lo = wide_mul(q, kFrModulus);
  BigInt<7> target{{0, 0, 0, 0, n[0], n[1], 0}};
  BigInt<7> hi = lo;
  bigint_add(hi, BigInt<7>{{kFrModulus[0], kFrModulus[1], kFrModulus[2], kFrModulus[3], 0, 0, 0}});
  return !bigint_less(target, lo) && bigint_less(target, hi);
}
}  // namespace glv_detail
static_assert(glv_detail::is_floor_quotient(kGlvQ1, kGlvX0SquaredInt));
static_assert(glv_detail::is_floor_quotient(kGlvQ2, BigInt<2>{{1, 0}}));

inline constexpr Fr kGlvX0Squared = mont::from_hex<FrConfig>("0x452217cc900000010a11800000000001");
inline constexpr Fr kGlvLambda = mont::from_hex<FrConfig>("0x452217cc900000010a11800000000000");

static_assert(kGlvX0Squared.limbs ==
              std::array<uint64_t, 4>{0x218b12cd506fe7d4, 0xa388dd4bbec9d528, 0xcbda283a9b644306, 0x03bfa7e6d4aef998});
static_assert(kGlvLambda.limbs ==
              std::array<uint64_t, 4>{0xae8012cd506fe7e2, 0x8adb5f3b1ec9d536, 0x15b65fe3a66fe319, 0x091f331343200452});
static_assert(mont::to_uint(kGlvX0Squared) == Uint256{{kGlvX0SquaredInt[0], kGlvX0SquaredInt[1], 0, 0}});
static_assert([] {
  Fr x0_squared = *mont::from_uint<FrConfig>(Uint256{{kGlvX0, 0, 0, 0}});
  mont::square_in_place(x0_squared);
  Fr lambda = x0_squared;
  mont::sub_assign(lambda, kFrOne);
  return x0_squared == kGlvX0Squared && lambda == kGlvLambda;
}());
// lambda is a primitive cube root of unity mod r: lambda^2 + lambda + 1 = 0.
static_assert([] {
  Fr t = mont::square(kGlvLambda);
  mont::add_assign(t, kGlvLambda);
  mont::add_assign(t, kFrOne);
  return t.is_zero();
}());

// floor((k Q + offset) / 2^256) for k's canonical value: k Q / 2^256 rounded to the nearest
// integer, halves upward, with offset = 2^255.
Fr glv_round_product(const Fr& k, const BigInt<8>& offset, const BigInt<3>& q);

// One half of the split: value below 2^127, and whether it stands for -value.
struct GlvHalf {
  Fr value;
  bool negated = false;
};

// k = k1 - lambda k2 (mod r), where k1 and k2 are the signed values of the halves.
struct GlvDecomposition {
  GlvHalf k1;
  GlvHalf k2;
};

GlvDecomposition glv_decompose(const Fr& k);

// Signed window-5 digits of h's canonical value, least significant first: each digit is 0 or
// odd in [-15, 15], a non-zero digit is followed by at least four zeros, the last is non-zero.
std::vector<int32_t> glv_wnaf_digits(const Fr& h);
inline std::vector<int32_t> g1_wnaf_digits(const Fr& h) { return glv_wnaf_digits(h); }
inline std::vector<int32_t> g2_wnaf_digits(const Fr& h) { return glv_wnaf_digits(h); }

// The two digit vectors of the main loop: d1 spells k1 and d2 spells -k2, so that
// k P = d1(P) + d2(phi(P)).
struct GlvDigits {
  std::vector<int32_t> d1;
  std::vector<int32_t> d2;
};

GlvDigits glv_signed_digits(const Fr& k);

// The four-way split for G2, where psi acts as x0 on the subgroup (q = x0 mod r):
// k = sign (k0 + k1 x0 + k2 x0^2 + k3 x0^3) mod r with every part below x0, the base-x0
// digits of k or of r - k, whichever is at most (r - 1) / 2 (r < x0^4, so four suffice).
struct GlvPsiSplit {
  std::array<uint64_t, 4> parts{};
  bool negated = false;
};

GlvPsiSplit glv_psi_split(const Fr& k);

}  // namespace zuro
