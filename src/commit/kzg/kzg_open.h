// Openings of KZG10 commitments made in the Lagrange basis, at a point outside the domain.
#pragma once

#include <span>
#include <string_view>

#include "base/result.h"
#include "commit/kzg/commitment_error.h"
#include "commit/kzg/kzg_commitment.h"
#include "commit/kzg/lagrange_basis.h"
#include "field/fr.h"

namespace zuro {

inline constexpr std::string_view kPointInDomain = "Point cannot be in the domain";
inline constexpr std::string_view kEvaluationsTooLarge = "Evaluations length is too large";
inline constexpr std::string_view kEvaluationsLengthMismatch = "`evaluations.len()` must equal `domain.size()`";

// The witness of p(point) = value for the polynomial p with the given evaluations: the
// commitment to the evaluations (e_i - value)/(x_i - point) of (p(X) - value)/(X - point),
// with one shared inversion for all divisors. The proof carries no hiding value. Errors,
// first failing check winning: TooManyCoefficients, then AnyhowError with "Point cannot be
// in the domain", "Evaluations length is too large" or "`evaluations.len()` must equal
// `domain.size()`", then whatever the commitment of the quotient reports.
//
// Precondition: `domain_elements` are the basis domain's points in order, one per
// evaluation; a different count stops the process.
Result<KZGProof, CommitmentError> kzg_open_lagrange(const LagrangeBasis& basis, std::span<const Fr> domain_elements,
                                                    std::span<const Fr> evaluations, const Fr& point, const Fr& value);

}  // namespace zuro
