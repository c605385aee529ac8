// Constants of the BLS12-377 pairing: the curve parameter whose bits drive the Miller loop and
// the hard part of the final exponentiation, and 1/2 for the halvings of the line preparation.
#pragma once

#include <cstdint>

#include "field/fq.h"

namespace zuro {

// x = 0x8508c00000000001, positive; the loops walk its bits 62 down to 0.
inline constexpr uint64_t kPairingX = 0x8508c00000000001;
inline constexpr uint64_t kPairingXLimbs[1] = {kPairingX};

// 1/2 in Fq: the integer (q + 1)/2 times R^2, which a Montgomery product turns into its
// Montgomery form.
constexpr Fq fq_two_inverse() {
  Fq half{kFqModulusPlusOneDivTwo.limbs};
  mont::mul_assign(half, Fq{mont::kR2<FqConfig>.limbs});
  return half;
}

static_assert([] {
  Fq two_halves = fq_two_inverse();
  mont::double_in_place(two_halves);
  return two_halves == kFqOne;
}());

}  // namespace zuro
