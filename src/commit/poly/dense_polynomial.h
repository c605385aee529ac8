// Polynomials over Fr as coefficient vectors, lowest degree first.
#pragma once

#include <cstdint>
#include <vector>

#include "base/random_source.h"
#include "field/fr.h"

namespace zuro {

// Invariant: the last coefficient is not zero, so the zero polynomial is the empty vector.
// Built through `dense_polynomial_from_coefficients` the invariant holds; a record filled by
// hand may break it, and `degree` then stops the process.
struct DensePolynomial {
  std::vector<Fr> coeffs;

  // Empty, or (outside the invariant) all coefficients zero.
  bool is_zero() const;
  // 0 for the zero polynomial, else the index of the last coefficient, which must not be zero.
  uint64_t degree() const;
};

// Drops the trailing zero coefficients.
DensePolynomial dense_polynomial_from_coefficients(std::vector<Fr> coeffs);

// d + 1 uniform coefficients (the constant first), trimmed: a draw with zeros on top has a
// lower degree.
DensePolynomial random_dense_polynomial(uint64_t degree, RandomSource& source);

// p(x): the powers of x serially, their products with the coefficients summed in parallel on
// the calling thread's pool.
Fr evaluate_dense_polynomial(const DensePolynomial& p, const Fr& x);

// Stops the process with the message of two iterations of different lengths.
[[noreturn]] void stop_on_length_mismatch(std::size_t left, std::size_t right);

}  // namespace zuro
