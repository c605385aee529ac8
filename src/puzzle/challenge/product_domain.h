// The domain on which a degree-d prover polynomial and a degree-d epoch polynomial multiply
// in evaluation form: 2d + 1 coefficients, rounded up to a power of two.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "commit/domain/evaluation_domain.h"
#include "puzzle/puzzle_error.h"

namespace zuro {

inline constexpr std::string_view kDegreeCannotBeZero = "Degree cannot be zero";
inline constexpr std::string_view kDegreeIsTooLarge = "Degree is too large";

// The degree of every job of this network, whose product domain has 16384 points.
inline constexpr uint32_t kPuzzleDegree = 8191;
inline constexpr uint64_t kPuzzleDomainSize = 16384;

// Refuses 0 and every degree from 2^31 - 1 up (where 2 (d + 1) no longer fits in 32 bits).
Result<EvaluationDomain, PuzzleError> product_domain(uint32_t degree);

}  // namespace zuro
