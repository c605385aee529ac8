// Square roots in a prime field p with p - 1 = 2^n t, t odd: a table-driven Tonelli-Shanks
// root in Sarkar's blocked form. For a residue a, x = a^t lies in the group of 2^(n-1)-th
// roots of unity; its discrete logarithm to the base g (a primitive 2^n-th root of unity) is
// found in six blocks of bits, each block by lookups in the table T[j] = g^(2^j). The root
// is a^((t+1)/2) times the power of g that cancels x.
//
// The algorithm is written once over a parameter set; each field supplies one (see
// fq_sqrt.h and fr_sqrt.h). The table is derived from g at compile time, and every pasted
// parameter is checked there against the modulus. Variable time: the lookups and the loop
// lengths follow the input.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/invariant_stop.h"
#include "field/legendre.h"
#include "field/montgomery.h"

namespace zuro {

inline constexpr std::size_t kSqrtBlockCount = 6;

// What a field supplies: its config, two-adicity n, the odd part t of p - 1 and the two
// exponents (t - 1)/2 and (p - 1)/2, the block sizes l_0 .. l_5 (summing to n - 1), the
// digit shift n - l_i of each block, the exponent 2^(n - 1 - (l_0 + .. + l_i)) of blocks
// 0 to 4 (as its base-2 logarithm), the non-residue z and the root of unity g = z^t.
template <class P>
concept TableSqrtParams = requires {
  typename P::Config;
  { P::kTwoAdicity } -> std::convertible_to<std::size_t>;
  { P::kT } -> std::convertible_to<BigInt<P::Config::kLimbs>>;
  { P::kTMinusOneDivTwo } -> std::convertible_to<BigInt<P::Config::kLimbs>>;
  { P::kModulusMinusOneDivTwo } -> std::convertible_to<BigInt<P::Config::kLimbs>>;
  { P::kBlockSizes } -> std::convertible_to<std::array<uint32_t, kSqrtBlockCount>>;
  { P::kDigitShifts } -> std::convertible_to<std::array<uint32_t, kSqrtBlockCount>>;
  { P::kPowerLog2 } -> std::convertible_to<std::array<uint32_t, kSqrtBlockCount - 1>>;
  { P::kNonResidue } -> std::convertible_to<Fp<typename P::Config>>;
  { P::kRootOfUnity } -> std::convertible_to<Fp<typename P::Config>>;
};

template <TableSqrtParams P>
class TableSqrt {
 public:
  using C = typename P::Config;
  using F = Fp<C>;
  static constexpr std::size_t kN = P::kTwoAdicity;
  static constexpr std::size_t kTableSize = kN - 1;

  // T[j] = g^(2^j), j = 0 .. n - 2; the last entry is a square root of -1.
  static constexpr std::array<F, kTableSize> kTable = [] {
    std::array<F, kTableSize> t{};
    t[0] = P::kRootOfUnity;
    for (std::size_t j = 1; j < kTableSize; ++j) t[j] = mont::square(t[j - 1]);
    return t;
  }();

  // Compile-time consistency of the parameter set with the modulus; true or a diagnostic.
  static consteval bool parameters_are_consistent();

  static std::optional<F> sqrt(const F& a);

 private:
  using Int = BigInt<C::kLimbs>;

  // L_i = l_0 + .. + l_i.
  static constexpr std::array<uint32_t, kSqrtBlockCount> kBlockEnds = [] {
    std::array<uint32_t, kSqrtBlockCount> ends{};
    uint32_t sum = 0;
    for (std::size_t i = 0; i < kSqrtBlockCount; ++i) ends[i] = sum += P::kBlockSizes[i];
    return ends;
  }();
  // l_{i+1} + .. + l_5, zero for the last block.
  static constexpr uint32_t tail_after(std::size_t i) { return kBlockEnds[kSqrtBlockCount - 1] - kBlockEnds[i]; }

  static const F& table_at(std::size_t j) {
    if (j >= kTableSize) stop_on_broken_invariant("square-root table index out of range");
    return kTable[j];
  }

  // The e with delta * g^e = 1, for delta a 2-power root of unity: each round finds the
  // number c of squarings that take delta to -1 and cancels that order with one table entry.
  static uint64_t log_search(F delta) {
    const F one = mont::one<C>();
    const F minus_one = mont::neg(one);
    uint64_t e = 0;
    while (delta != one) {
      F mu = delta;
      std::size_t c = 0;
      while (mu != minus_one) {
        mont::square_in_place(mu);
        if (++c >= kN) stop_on_broken_invariant("square-root logarithm search did not reach -1");
      }
      e += uint64_t{1} << (kN - 1 - c);
      if (c > 0) {
        mont::mul_assign(delta, table_at(kN - 1 - c));
      } else {
        delta = mont::neg(delta);
      }
    }
    return e;
  }
};

template <TableSqrtParams P>
consteval bool TableSqrt<P>::parameters_are_consistent() {
  const Int& p = C::kModulus;
  Int one_int{};
  one_int[0] = 1;

  // p - 1 = 2^n t with t odd.
  Int t = p;
  bigint_sub(t, one_int);
  for (std::size_t i = 0; i < kN; ++i) {
    if (!t.is_even()) throw "two-adicity too large";
    bigint_shr1(t);
  }
  if (t.is_even()) throw "two-adicity too small";
  if (!(t == P::kT)) throw "t does not match the modulus";

  Int half_t = t;
  bigint_shr1(half_t);  // t odd: (t - 1)/2
  if (!(half_t == P::kTMinusOneDivTwo)) throw "(t - 1)/2 does not match t";

  Int half_p = p;
  bigint_shr1(half_p);  // p odd: (p - 1)/2
  if (!(half_p == P::kModulusMinusOneDivTwo)) throw "(p - 1)/2 does not match the modulus";

  // Blocks cover the n - 1 bits of the logarithm of x; digit shifts and powers follow from them.
  if (kBlockEnds[kSqrtBlockCount - 1] != kN - 1) throw "block sizes must sum to n - 1";
  for (std::size_t i = 0; i < kSqrtBlockCount; ++i) {
    if (P::kBlockSizes[i] == 0 || P::kBlockSizes[i] > 63) throw "block size out of range";
    if (P::kDigitShifts[i] != kN - P::kBlockSizes[i]) throw "digit shift must be n - l_i";
    if (i + 1 < kSqrtBlockCount && P::kPowerLog2[i] != kN - 1 - kBlockEnds[i]) throw "power must be n - 1 - L_i";
  }

  // g = z^t, and g^(2^(n-1)) = z^((p-1)/2) = -1: z is a non-residue and g has order 2^n.
  const F g = mont::pow(P::kNonResidue, std::span<const uint64_t>(t.limbs));
  if (!(g == P::kRootOfUnity)) throw "g is not z^t";
  const F minus_one = mont::neg(mont::one<C>());
  if (!(mont::square(kTable[kTableSize - 1]) == minus_one)) throw "g is not a primitive 2^n-th root of unity";
  return true;
}

template <TableSqrtParams P>
std::optional<typename TableSqrt<P>::F> TableSqrt<P>::sqrt(const F& a) {
  switch (mont::legendre(a, P::kModulusMinusOneDivTwo)) {
    case LegendreSymbol::Zero: return a;
    case LegendreSymbol::QuadraticNonResidue: return std::nullopt;
    case LegendreSymbol::QuadraticResidue: break;
  }

  // v = a^((t-1)/2), x = a v^2 = a^t.
  const F v = mont::pow(a, std::span<const uint64_t>(P::kTMinusOneDivTwo.limbs));
  F x = mont::square(v);
  mont::mul_assign(x, a);

  // x_i = x^(2^(n-1-L_i)), x_5 = x. Each power is the next one squared l_{i+1} times, which
  // gives the same values as separate exponentiations for a fraction of the squarings.
  std::array<F, kSqrtBlockCount> powers{};
  powers[kSqrtBlockCount - 1] = x;
  for (std::size_t i = kSqrtBlockCount - 1; i-- > 0;) {
    powers[i] = powers[i + 1];
    for (uint32_t s = 0; s < P::kBlockSizes[i + 1]; ++s) mont::square_in_place(powers[i]);
  }

  // Digit i: remove the contribution of the earlier digits from x_i, then read the block's
  // bits off the logarithm of what is left.
  std::array<uint64_t, kSqrtBlockCount> digits{};
  for (std::size_t i = 0; i < kSqrtBlockCount; ++i) {
    F gamma = mont::one<C>();
    for (std::size_t j = 0; j < i; ++j) {
      const std::size_t base = kBlockEnds[j] - P::kBlockSizes[j] + 1 + tail_after(i);
      for (uint32_t k = 0; k < P::kBlockSizes[j]; ++k) {
        if ((digits[j] >> k) & 1) mont::mul_assign(gamma, table_at(base + k));
      }
    }
    F alpha = powers[i];
    mont::mul_assign(alpha, gamma);
    digits[i] = log_search(alpha) >> P::kDigitShifts[i];
  }

  F gamma = mont::one<C>();
  for (std::size_t j = 0; j < kSqrtBlockCount; ++j) {
    const std::size_t base = kBlockEnds[j] - P::kBlockSizes[j];
    for (uint32_t k = 0; k < P::kBlockSizes[j]; ++k) {
      if ((digits[j] >> k) & 1) mont::mul_assign(gamma, table_at(base + k));
    }
  }

  F root = a;
  mont::mul_assign(root, v);
  mont::mul_assign(root, gamma);
  return root;
}

}  // namespace zuro
