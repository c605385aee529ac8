// Frobenius coefficient tables of the tower, derived at compile time.
//
//   FP2_C1[i]  = (-5)^((q^i - 1)/2)     FP6_C1[i]  = u^((q^i - 1)/3)
//   FP6_C2[i]  = u^((2 q^i - 2)/3)      FP12_C1[i] = u^((q^i - 1)/6)
//
// All of them are powers of one element g = (-5)^((q - 1)/12) of Fq. Since q = 1 mod 12,
// (q^i - 1)/6 is even and u^((q^i - 1)/6) = (-5)^((q^i - 1)/12). Writing
// (q^i - 1)/12 = ((q - 1)/12) (1 + q + ... + q^(i-1)) and noting that the second factor is
// i mod 12 while g^12 = 1, the entry is g^i. Likewise FP6_C1[i] = g^(2i), FP6_C2[i] = g^(4i)
// and FP2_C1[i] = g^(6i). So one 377-bit exponentiation yields every table; the values are
// then checked against the published constants below.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "field/fq2.h"

namespace zuro {
namespace frobenius_detail {

// x / d for a small divisor, by long division from the top limb.
consteval Uint384 div_small(const Uint384& x, uint64_t d) {
  Uint384 out{};
  u128 rem = 0;
  for (std::size_t i = 6; i-- > 0;) {
    u128 cur = (rem << 64) | x[i];
    out[i] = static_cast<uint64_t>(cur / d);
    rem = cur % d;
  }
  if (rem != 0) throw "not divisible";
  return out;
}

consteval Fq twelfth_root() {
  Uint384 e = kFqModulus;
  e[0] -= 1;  // the low limb of q is odd, so no borrow
  e = div_small(e, 12);
  const Fq minus_five = fq_mul_by_nonresidue(kFqOne);
  return mont::pow(minus_five, std::span<const uint64_t>(e.limbs));
}

inline constexpr Fq kG = twelfth_root();

consteval std::array<Fq, 12> powers_of_g() {
  std::array<Fq, 12> p{};
  p[0] = kFqOne;
  for (std::size_t i = 1; i < 12; ++i) {
    p[i] = p[i - 1];
    mont::mul_assign(p[i], kG);
  }
  return p;
}

inline constexpr std::array<Fq, 12> kPowersOfG = powers_of_g();

template <std::size_t Size>
consteval std::array<Fq2, Size> fq2_table(std::size_t step) {
  std::array<Fq2, Size> t{};
  for (std::size_t i = 0; i < Size; ++i) t[i] = Fq2{kPowersOfG[(step * i) % 12], kFqZero};
  return t;
}

}  // namespace frobenius_detail

inline constexpr std::array<Fq, 2> FP2_C1{kFqOne, frobenius_detail::kPowersOfG[6]};
inline constexpr std::array<Fq2, 6> FP6_C1 = frobenius_detail::fq2_table<6>(2);
inline constexpr std::array<Fq2, 6> FP6_C2 = frobenius_detail::fq2_table<6>(4);
inline constexpr std::array<Fq2, 12> FP12_C1 = frobenius_detail::fq2_table<12>(1);

// ω, a primitive cube root of unity in Fq, and the entries' published values.
inline constexpr Fq kFqOmega =
    mont::from_hex<FqConfig>("0x9b3af05dd14f6ec619aaf7d34594aabc5ed1347970dec00452217cc900000008508c00000000001");

namespace frobenius_detail {

inline constexpr Fq kOmegaSquared = mont::from_hex<FqConfig>(
    "0x1ae3a4617c510eabc8756ba8f8c524eb8882a75cc9bc8e359064ee822fb5bffd1e945779fffffffffffffffffffffff");
inline constexpr Fq kGamma1 = mont::from_hex<FqConfig>(
    "0x9a9975399c019633c1e30682567f915c8a45e0f94ebc8ec681bf34a3aa559db57668e558eb0188e938a9d1104f2031");
inline constexpr Fq kGamma3 = mont::from_hex<FqConfig>(
    "0x1680a40796537cac0c534db1a79beb1400398f50ad1dec1bce649cf436b0f6299588459bff27d8e6e76d5ecf1391c63");
inline constexpr Fq kGamma5 = mont::from_hex<FqConfig>(
    "0xcd70cb3fc936348d0351d498233f1fe379531411832232f6648a9a9fc0b9c4e3e21b7467077c05853e2c1be0e9fc32");
inline constexpr Fq kGamma7 = mont::from_hex<FqConfig>(
    "0x113a0d0de290f54927922b9ea4ac9a9bd98941207a657005871a2fb165ef2626194f45ed714fe779bd0162eefb0dfd0");
inline constexpr Fq kGamma9 = mont::from_hex<FqConfig>(
    "0x4630059e5fd9200575d0e552278a89da1f40fdf62334cd620d1860769e389d7db2d8ea700d82721691ea130ec6e39e");
inline constexpr Fq kGamma11 = mont::from_hex<FqConfig>(
    "0xe0c97ad7fbdab63937b3ebd47e0a1b36a986deef71f15c288ed7951a488e3b332941cfc8f883faffca93e41f1603cf");

consteval Fq fq_product(Fq a, const Fq& b) {
  mont::mul_assign(a, b);
  return a;
}

consteval bool entries_are(const auto& table, std::initializer_list<Fq> expected) {
  std::size_t i = 0;
  for (const Fq& e : expected) {
    if (!(table[i].c0 == e) || !table[i].c1.is_zero()) return false;
    ++i;
  }
  return i == table.size();
}

constexpr Fq kOne = kFqOne;
constexpr Fq kMinusOne = kFqMinusOne;
constexpr Fq kOmega = kFqOmega;
constexpr Fq kMinusOmega = mont::neg(kFqOmega);
constexpr Fq kMinusOmegaSquared = mont::neg(kOmegaSquared);

static_assert(fq_product(fq_product(kOmega, kOmega), kOmega) == kOne, "ω is a cube root of unity");
static_assert(!(kOmega == kOne));
static_assert(fq_product(kOmega, kOmega) == kOmegaSquared);

static_assert(FP2_C1[0] == kOne && FP2_C1[1] == kMinusOne);
static_assert(entries_are(FP6_C1, {kOne, kMinusOmegaSquared, kOmega, kMinusOne, kOmegaSquared, kMinusOmega}));
static_assert(entries_are(FP6_C2, {kOne, kOmega, kOmegaSquared, kOne, kOmega, kOmegaSquared}));
static_assert(entries_are(FP12_C1, {kOne, kGamma1, kMinusOmegaSquared, kGamma3, kOmega, kGamma5, kMinusOne, kGamma7,
                                    kOmegaSquared, kGamma9, kMinusOmega, kGamma11}));

consteval bool squares_match() {
  for (std::size_t i = 0; i < 12; ++i) {
    if (!(fq_product(FP12_C1[i].c0, FP12_C1[i].c0) == FP6_C1[i % 6].c0)) return false;
  }
  return true;
}
static_assert(squares_match(), "FP12_C1[i]^2 = FP6_C1[i mod 6]");

}  // namespace frobenius_detail
}  // namespace zuro
