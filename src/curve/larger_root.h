// Which of the two square roots y and -y counts as the larger one. Compressed forms keep
// only x and one bit for this choice, so writers and readers must agree on it exactly.
#pragma once

#include "field/fq.h"
#include "field/fq2.h"

namespace zuro {

// The canonical value of y exceeds that of q - y, i.e. y > (q - 1)/2; zero never does.
inline bool fq_is_larger_root(const Fq& y) { return bigint_less(kFqModulusMinusOneDivTwo, fq_to_uint(y)); }

// y and -y compared by their c1 coefficients first; c1 and -c1 are equal only when c1 is
// zero, and then the c0 coefficients decide.
inline bool fq2_is_larger_root(const Fq2& y) {
  return y.c1.is_zero() ? fq_is_larger_root(y.c0) : fq_is_larger_root(y.c1);
}

}  // namespace zuro
