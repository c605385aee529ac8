// Every variant of the commitment error with its display and debug text, in variant order.
#include <gtest/gtest.h>

#include "commit/kzg/commitment_error.h"

namespace zuro {
namespace {

using E = CommitmentError;

struct Case {
  CommitmentError error;
  std::size_t index;
  const char* display;
  const char* debug;
};

TEST(CommitmentError, TextsOfEveryVariant) {
  const Case cases[] = {
      {E::AnyhowError{"Point cannot be in the domain"}, 0, "Point cannot be in the domain",
       "AnyhowError(Point cannot be in the domain)"},
      {E::MissingPolynomial{"p"}, 1, "`QuerySet` refers to polynomial \"p\", but it was not provided.",
       "MissingPolynomial { label: \"p\" }"},
      {E::MissingEvaluation{"q"}, 2,
       "`QuerySet` refers to polynomial \"q\", but `Evaluations` does not contain an evaluation for it.",
       "MissingEvaluation { label: \"q\" }"},
      {E::MissingRng{}, 3, "hiding commitments require `Some(rng)`", "MissingRng"},
      {E::DegreeIsZero{}, 4, "this scheme does not support committing to degree 0 polynomials", "DegreeIsZero"},
      {E::TooManyCoefficients{16385, 16384}, 5,
       "the number of coefficients in the polynomial (16385) is greater thanthe maximum number of powers in "
       "`Powers` (16384)",
       "TooManyCoefficients { num_coefficients: 16385, num_powers: 16384 }"},
      {E::HidingBoundIsZero{}, 6, "this scheme does not support non-`None` hiding bounds that are 0",
       "HidingBoundIsZero"},
      {E::HidingBoundToolarge{7, 3}, 7,
       "the degree of the hiding poly (7) is not less than the maximum number of powers in `Powers` (3)",
       "HidingBoundToolarge { hiding_poly_degree: 7, num_powers: 3 }"},
      {E::LagrangeBasisSizeIsNotPowerOfTwo{}, 8, "the Lagrange Basis size is not a power of two",
       "LagrangeBasisSizeIsNotPowerOfTwo"},
      {E::LagrangeBasisSizeIsTooLarge{}, 9, "the Lagrange Basis size larger than max supported degree",
       "LagrangeBasisSizeIsTooLarge"},
      {E::TrimmingDegreeTooLarge{}, 10, "the degree provided to `trim` was too large", "TrimmingDegreeTooLarge"},
      {E::EquationHasDegreeBounds{"eq"}, 11, "the eqaution \"eq\" contained degree-bounded polynomials",
       "EquationHasDegreeBounds(\"eq\")"},
      {E::UnsupportedDegreeBound{12}, 12, "the degree bound (12) is not supported by the parameters",
       "UnsupportedDegreeBound(12)"},
      {E::UnsupportedLagrangeBasisSize{100}, 13, "the Lagrange basis size (100) is not supported by the parameters",
       "UnsupportedLagrangeBasisSize(100)"},
      {E::IncorrectDegreeBound{5, 9, 7, "w"}, 14,
       "the degree bound (9) for the polynomial w (having degree 5) is greater than the maximum supported degree (7)",
       "IncorrectDegreeBound { poly_degree: 5, degree_bound: 9, supported_degree: 7, label: \"w\" }"},
      {E::Terminated{}, 15, "terminated", "Terminated"},
  };
  ASSERT_EQ(std::size(cases), std::variant_size_v<CommitmentError::Variant>);
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.value.index(), c.index);
    EXPECT_EQ(to_string(c.error), c.display);
    EXPECT_EQ(debug_string(c.error), c.debug);
  }
}

}  // namespace
}  // namespace zuro
