// Quadratic-residuosity test by Euler's criterion.
#pragma once

#include <cstdint>
#include <span>

#include "field/fq.h"
#include "field/montgomery.h"

namespace zuro {

// One signed byte: 0 for zero, 1 for a non-zero square, -1 (0xFF) for a non-square.
enum class LegendreSymbol : int8_t {
  Zero = 0,
  QuadraticResidue = 1,
  QuadraticNonResidue = -1,
};

constexpr bool is_quadratic_non_residue(LegendreSymbol s) { return s == LegendreSymbol::QuadraticNonResidue; }

namespace mont {

// a^((p - 1)/2) is zero, one or -1; anything but zero and one counts as -1.
template <class C>
constexpr LegendreSymbol legendre(const Fp<C>& a, const BigInt<C::kLimbs>& modulus_minus_one_div_two) {
  const Fp<C> s = pow(a, std::span<const uint64_t>(modulus_minus_one_div_two.limbs));
  if (s.is_zero()) return LegendreSymbol::Zero;
  if (s == one<C>()) return LegendreSymbol::QuadraticResidue;
  return LegendreSymbol::QuadraticNonResidue;
}

}  // namespace mont

inline LegendreSymbol fq_legendre(const Fq& a) { return mont::legendre(a, kFqModulusMinusOneDivTwo); }

}  // namespace zuro
