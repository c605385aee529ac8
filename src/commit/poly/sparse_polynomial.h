// Polynomials over Fr as a map from degree to coefficient, for the few-term polynomials that
// would waste a coefficient vector.
#pragma once

#include <cstdint>
#include <map>

#include "field/fr.h"

namespace zuro {

struct SparsePolynomial {
  std::map<uint64_t, Fr> terms;  // iterated in ascending degree

  // No terms, or only zero coefficients.
  bool is_zero() const;
};

// Sum of coefficient * x^degree over the terms in ascending degree, serially.
Fr evaluate_sparse_polynomial(const SparsePolynomial& p, const Fr& x);

}  // namespace zuro
