#include "commit/poly/sparse_polynomial.h"

namespace zuro {

bool SparsePolynomial::is_zero() const {
  for (const auto& [degree, coeff] : terms) {
    if (!coeff.is_zero()) return false;
  }
  return true;
}

Fr evaluate_sparse_polynomial(const SparsePolynomial& p, const Fr& x) {
  if (p.is_zero()) return kFrZero;
  Fr sum = kFrZero;
  for (const auto& [degree, coeff] : p.terms) fr_add_assign(sum, fr_mul(coeff, fr_pow_u64(x, degree)));
  return sum;
}

}  // namespace zuro
