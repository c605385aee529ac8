// The randomness of a KZG10 commitment: the blinding polynomial, empty when no hiding was
// requested.
#pragma once

#include "commit/poly/dense_polynomial.h"

namespace zuro {

struct KZGRandomness {
  DensePolynomial blinding_poly;
};

}  // namespace zuro
