// The MSM for a handful of bases: one double-and-add shared by all terms.
#pragma once

#include <cstddef>
#include <span>

#include "curve/g1.h"

namespace zuro {

// Below this many bases the shared double-and-add beats the bucket windows.
inline constexpr std::size_t kMsmSmallInputBases = 15;

// sum of scalars[i] * bases[i] for i below the shorter length, over bits 252 .. 0.
G1Projective small_input_msm(std::span<const G1Affine> bases, std::span<const Uint256> scalars);

}  // namespace zuro
