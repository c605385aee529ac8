#include "puzzle/challenge/product_domain.h"

#include <limits>

namespace zuro {

Result<EvaluationDomain, PuzzleError> product_domain(uint32_t degree) {
  if (degree == 0) return Err{puzzle_error(kDegreeCannotBeZero)};
  const uint64_t coefficients = uint64_t{degree} + 1;
  if (2 * coefficients > std::numeric_limits<uint32_t>::max()) return Err{puzzle_error(kDegreeIsTooLarge)};
  // At most 2^32 points here, far below the field's largest two-adic domain.
  return *new_evaluation_domain(2 * uint64_t{degree} + 1);
}

}  // namespace zuro
