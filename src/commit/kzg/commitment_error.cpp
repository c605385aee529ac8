#include "commit/kzg/commitment_error.h"

#include <type_traits>

#include "base/debug_text.h"

namespace zuro {

std::string to_string(const CommitmentError& e) {
  using E = CommitmentError;
  using std::to_string;
  return std::visit(
      Overloaded{
          [](const E::AnyhowError& v) { return v.message; },
          [](const E::MissingPolynomial& v) {
            return "`QuerySet` refers to polynomial \"" + v.label + "\", but it was not provided.";
          },
          [](const E::MissingEvaluation& v) {
            return "`QuerySet` refers to polynomial \"" + v.label +
                   "\", but `Evaluations` does not contain an evaluation for it.";
          },
          [](const E::MissingRng&) -> std::string { return "hiding commitments require `Some(rng)`"; },
          [](const E::DegreeIsZero&) -> std::string {
            return "this scheme does not support committing to degree 0 polynomials";
          },
          [](const E::TooManyCoefficients& v) {
            // "thanthe" is how the scheme has always printed it.
            return "the number of coefficients in the polynomial (" + to_string(v.num_coefficients) +
                   ") is greater thanthe maximum number of powers in `Powers` (" + to_string(v.num_powers) + ")";
          },
          [](const E::HidingBoundIsZero&) -> std::string {
            return "this scheme does not support non-`None` hiding bounds that are 0";
          },
          [](const E::HidingBoundToolarge& v) {
            return "the degree of the hiding poly (" + to_string(v.hiding_poly_degree) +
                   ") is not less than the maximum number of powers in `Powers` (" + to_string(v.num_powers) + ")";
          },
          [](const E::LagrangeBasisSizeIsNotPowerOfTwo&) -> std::string {
            return "the Lagrange Basis size is not a power of two";
          },
          [](const E::LagrangeBasisSizeIsTooLarge&) -> std::string {
            return "the Lagrange Basis size larger than max supported degree";
          },
          [](const E::TrimmingDegreeTooLarge&) -> std::string { return "the degree provided to `trim` was too large"; },
          [](const E::EquationHasDegreeBounds& v) {
            return "the eqaution \"" + v.label + "\" contained degree-bounded polynomials";
          },
          [](const E::UnsupportedDegreeBound& v) {
            return "the degree bound (" + to_string(v.bound) + ") is not supported by the parameters";
          },
          [](const E::UnsupportedLagrangeBasisSize& v) {
            return "the Lagrange basis size (" + to_string(v.size) + ") is not supported by the parameters";
          },
          [](const E::IncorrectDegreeBound& v) {
            return "the degree bound (" + to_string(v.degree_bound) + ") for the polynomial " + v.label +
                   " (having degree " + to_string(v.poly_degree) + ") is greater than the maximum supported degree (" +
                   to_string(v.supported_degree) + ")";
          },
          [](const E::Terminated&) -> std::string { return "terminated"; },
      },
      e.value);
}

std::string debug_string(const CommitmentError& e) {
  using E = CommitmentError;
  using std::to_string;
  return std::visit(
      Overloaded{
          [](const E::AnyhowError& v) { return "AnyhowError(" + v.message + ")"; },
          [](const E::MissingPolynomial& v) { return "MissingPolynomial { label: " + quoted(v.label) + " }"; },
          [](const E::MissingEvaluation& v) { return "MissingEvaluation { label: " + quoted(v.label) + " }"; },
          [](const E::MissingRng&) -> std::string { return "MissingRng"; },
          [](const E::DegreeIsZero&) -> std::string { return "DegreeIsZero"; },
          [](const E::TooManyCoefficients& v) {
            return "TooManyCoefficients { num_coefficients: " + to_string(v.num_coefficients) +
                   ", num_powers: " + to_string(v.num_powers) + " }";
          },
          [](const E::HidingBoundIsZero&) -> std::string { return "HidingBoundIsZero"; },
          [](const E::HidingBoundToolarge& v) {
            return "HidingBoundToolarge { hiding_poly_degree: " + to_string(v.hiding_poly_degree) +
                   ", num_powers: " + to_string(v.num_powers) + " }";
          },
          [](const E::LagrangeBasisSizeIsNotPowerOfTwo&) -> std::string { return "LagrangeBasisSizeIsNotPowerOfTwo"; },
          [](const E::LagrangeBasisSizeIsTooLarge&) -> std::string { return "LagrangeBasisSizeIsTooLarge"; },
          [](const E::TrimmingDegreeTooLarge&) -> std::string { return "TrimmingDegreeTooLarge"; },
          [](const E::EquationHasDegreeBounds& v) { return "EquationHasDegreeBounds(" + quoted(v.label) + ")"; },
          [](const E::UnsupportedDegreeBound& v) { return "UnsupportedDegreeBound(" + to_string(v.bound) + ")"; },
          [](const E::UnsupportedLagrangeBasisSize& v) {
            return "UnsupportedLagrangeBasisSize(" + to_string(v.size) + ")";
          },
          [](const E::IncorrectDegreeBound& v) {
            return "IncorrectDegreeBound { poly_degree: " + to_string(v.poly_degree) +
                   ", degree_bound: " + to_string(v.degree_bound) +
                   ", supported_degree: " + to_string(v.supported_degree) + ", label: " + quoted(v.label) + " }";
          },
          [](const E::Terminated&) -> std::string { return "Terminated"; },
      },
      e.value);
}

}  // namespace zuro
