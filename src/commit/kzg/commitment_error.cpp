#include "commit/kzg/commitment_error.h"

#include "base/debug_text.h"

namespace zuro {

std::string to_string(const CommitmentError& e) {
  using E = CommitmentError;
  return visit_text(
      e.value, [](const E::AnyhowError& v) { return v.message; },
      [](const E::MissingPolynomial& v) {
        return "`QuerySet` refers to polynomial \"" + v.label + "\", but it was not provided.";
      },
      [](const E::MissingEvaluation& v) {
        return "`QuerySet` refers to polynomial \"" + v.label +
               "\", but `Evaluations` does not contain an evaluation for it.";
      },
      [](const E::MissingRng&) { return "hiding commitments require `Some(rng)`"; },
      [](const E::DegreeIsZero&) { return "this scheme does not support committing to degree 0 polynomials"; },
      [](const E::TooManyCoefficients& v) {
        // "thanthe" is how the scheme has always printed it.
        return "the number of coefficients in the polynomial (" + std::to_string(v.num_coefficients) +
               ") is greater thanthe maximum number of powers in `Powers` (" + std::to_string(v.num_powers) + ")";
      },
      [](const E::HidingBoundIsZero&) { return "this scheme does not support non-`None` hiding bounds that are 0"; },
      [](const E::HidingBoundToolarge& v) {
        return "the degree of the hiding poly (" + std::to_string(v.hiding_poly_degree) +
               ") is not less than the maximum number of powers in `Powers` (" + std::to_string(v.num_powers) + ")";
      },
      [](const E::LagrangeBasisSizeIsNotPowerOfTwo&) { return "the Lagrange Basis size is not a power of two"; },
      [](const E::LagrangeBasisSizeIsTooLarge&) { return "the Lagrange Basis size larger than max supported degree"; },
      [](const E::TrimmingDegreeTooLarge&) { return "the degree provided to `trim` was too large"; },
      [](const E::EquationHasDegreeBounds& v) {
        return "the eqaution \"" + v.label + "\" contained degree-bounded polynomials";
      },
      [](const E::UnsupportedDegreeBound& v) {
        return "the degree bound (" + std::to_string(v.bound) + ") is not supported by the parameters";
      },
      [](const E::UnsupportedLagrangeBasisSize& v) {
        return "the Lagrange basis size (" + std::to_string(v.size) + ") is not supported by the parameters";
      },
      [](const E::IncorrectDegreeBound& v) {
        return "the degree bound (" + std::to_string(v.degree_bound) + ") for the polynomial " + v.label +
               " (having degree " + std::to_string(v.poly_degree) + ") is greater than the maximum supported degree (" +
               std::to_string(v.supported_degree) + ")";
      },
      [](const E::Terminated&) { return "terminated"; });
}

std::string debug_string(const CommitmentError& e) {
  using E = CommitmentError;
  return visit_text(
      e.value, [](const E::AnyhowError& v) { return "AnyhowError(" + v.message + ")"; },
      [](const E::MissingPolynomial& v) { return "MissingPolynomial { label: " + quoted(v.label) + " }"; },
      [](const E::MissingEvaluation& v) { return "MissingEvaluation { label: " + quoted(v.label) + " }"; },
      [](const E::MissingRng&) { return "MissingRng"; }, [](const E::DegreeIsZero&) { return "DegreeIsZero"; },
      [](const E::TooManyCoefficients& v) {
        return "TooManyCoefficients { num_coefficients: " + std::to_string(v.num_coefficients) +
               ", num_powers: " + std::to_string(v.num_powers) + " }";
      },
      [](const E::HidingBoundIsZero&) { return "HidingBoundIsZero"; },
      [](const E::HidingBoundToolarge& v) {
        return "HidingBoundToolarge { hiding_poly_degree: " + std::to_string(v.hiding_poly_degree) +
               ", num_powers: " + std::to_string(v.num_powers) + " }";
      },
      [](const E::LagrangeBasisSizeIsNotPowerOfTwo&) { return "LagrangeBasisSizeIsNotPowerOfTwo"; },
      [](const E::LagrangeBasisSizeIsTooLarge&) { return "LagrangeBasisSizeIsTooLarge"; },
      [](const E::TrimmingDegreeTooLarge&) { return "TrimmingDegreeTooLarge"; },
      [](const E::EquationHasDegreeBounds& v) { return "EquationHasDegreeBounds(" + quoted(v.label) + ")"; },
      [](const E::UnsupportedDegreeBound& v) { return "UnsupportedDegreeBound(" + std::to_string(v.bound) + ")"; },
      [](const E::UnsupportedLagrangeBasisSize& v) {
        return "UnsupportedLagrangeBasisSize(" + std::to_string(v.size) + ")";
      },
      [](const E::IncorrectDegreeBound& v) {
        return "IncorrectDegreeBound { poly_degree: " + std::to_string(v.poly_degree) +
               ", degree_bound: " + std::to_string(v.degree_bound) +
               ", supported_degree: " + std::to_string(v.supported_degree) + ", label: " + quoted(v.label) + " }";
      },
      [](const E::Terminated&) { return "Terminated"; });
}

}  // namespace zuro
