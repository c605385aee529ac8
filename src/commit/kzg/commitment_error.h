// The error of the KZG10 commitment scheme. Its display texts reach the prover's failure
// lines, so they stand exactly as the scheme has always printed them.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace zuro {

struct CommitmentError {
  struct AnyhowError {
    std::string message;
  };
  struct MissingPolynomial {
    std::string label;
  };
  struct MissingEvaluation {
    std::string label;
  };
  struct MissingRng {};
  struct DegreeIsZero {};
  struct TooManyCoefficients {
    uint64_t num_coefficients;
    uint64_t num_powers;
  };
  struct HidingBoundIsZero {};
  struct HidingBoundToolarge {
    uint64_t hiding_poly_degree;
    uint64_t num_powers;
  };
  struct LagrangeBasisSizeIsNotPowerOfTwo {};
  struct LagrangeBasisSizeIsTooLarge {};
  struct TrimmingDegreeTooLarge {};
  struct EquationHasDegreeBounds {
    std::string label;
  };
  struct UnsupportedDegreeBound {
    uint64_t bound;
  };
  struct UnsupportedLagrangeBasisSize {
    uint64_t size;
  };
  struct IncorrectDegreeBound {
    uint64_t poly_degree;
    uint64_t degree_bound;
    uint64_t supported_degree;
    std::string label;
  };
  struct Terminated {};

  // Alternatives in the order of the variants (the index is the variant's number).
  using Variant =
      std::variant<AnyhowError, MissingPolynomial, MissingEvaluation, MissingRng, DegreeIsZero, TooManyCoefficients,
                   HidingBoundIsZero, HidingBoundToolarge, LagrangeBasisSizeIsNotPowerOfTwo,
                   LagrangeBasisSizeIsTooLarge, TrimmingDegreeTooLarge, EquationHasDegreeBounds, UnsupportedDegreeBound,
                   UnsupportedLagrangeBasisSize, IncorrectDegreeBound, Terminated>;
  Variant value;

  template <class V>
  CommitmentError(V v) : value(std::move(v)) {}

  template <class V>
  bool is() const {
    return std::holds_alternative<V>(value);
  }
};

std::string to_string(const CommitmentError& e);
std::string debug_string(const CommitmentError& e);

}  // namespace zuro
