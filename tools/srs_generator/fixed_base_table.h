// Multiples of one fixed G1 point by many scalars: the scalar is cut into w-bit windows and
// window j looks up d * 2^(w j) * base in a precomputed affine table, so a product costs one
// mixed addition per window and no doublings.
#pragma once

#include <cstddef>
#include <vector>

#include "curve/g1.h"
#include "field/bigint.h"

namespace zuro::srsgen {

class FixedBaseTable {
 public:
  // Builds the table in parallel; base must not be the point at infinity.
  FixedBaseTable(const G1Affine& base, unsigned window_bits);

  // k * base for any 256-bit k (not reduced), unnormalised.
  G1Projective mul(const Uint256& k) const;

 private:
  unsigned window_bits_;
  unsigned windows_;
  std::vector<G1Affine> table_;  // window-major, 2^w entries each; entry 0 is never read
};

}  // namespace zuro::srsgen
