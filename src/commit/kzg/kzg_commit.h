// KZG10 commitments to polynomials given by their evaluations over the basis domain.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "base/random_source.h"
#include "base/result.h"
#include "commit/kzg/commitment_error.h"
#include "commit/kzg/kzg_commitment.h"
#include "commit/kzg/kzg_randomness.h"
#include "commit/kzg/lagrange_basis.h"
#include "field/fr.h"

namespace zuro {

// Commits to the polynomial whose value at the domain point i is evaluations[i]: the sum of
// evaluations[i] L_i(beta) G, plus, with a hiding bound b, the sum of the coefficients of a
// random blinding polynomial of degree b + 1 times the gamma powers. Errors, the first
// failing check winning: TooManyCoefficients, LagrangeBasisSizeIsTooLarge, Terminated (when
// `terminator` is set after the first multiplication), MissingRng, HidingBoundIsZero,
// HidingBoundToolarge, Terminated (after the second).
//
// Precondition: the basis size is the next power of two of the number of evaluations; a
// violation stops the process. A hiding bound whose blinding polynomial could not be held
// in memory stops it with "capacity overflow".
Result<std::pair<KZGCommitment, KZGRandomness>, CommitmentError> kzg_commit_lagrange(
    const LagrangeBasis& basis, std::span<const Fr> evaluations, std::optional<uint64_t> hiding_bound,
    const std::atomic<bool>& terminator, RandomSource* rng);

}  // namespace zuro
