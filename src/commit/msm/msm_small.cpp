#include "commit/msm/msm_small.h"

#include <algorithm>

namespace zuro {

G1Projective small_input_msm(std::span<const G1Affine> bases, std::span<const Uint256> scalars) {
  const std::size_t terms = std::min(bases.size(), scalars.size());
  G1Projective acc = g1_zero();
  for (std::size_t p = 253; p-- > 0;) {
    // Doubling zero is free, so nothing happens before the first addition.
    g1_double_in_place(acc);
    for (std::size_t i = 0; i < terms; ++i) {
      if (scalars[i].bit(p)) g1_add_assign_mixed(acc, bases[i]);
    }
  }
  return acc;
}

}  // namespace zuro
