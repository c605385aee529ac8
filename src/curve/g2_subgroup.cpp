#include "curve/g2_subgroup.h"

namespace zuro {

bool g2_is_in_subgroup(const G2Affine& p) {
  return g2_mul_bits(p, BitIterator::without_leading_zeros(kFrModulus.limbs)).is_zero();
}

Result<void, SerializationError> g2_affine_check(const G2Affine& p) {
  const bool on_curve = g2_is_on_curve(p);
  const bool in_subgroup = g2_is_in_subgroup(p);
  if (!on_curve || !in_subgroup) return Err{SerializationError::invalid_data()};
  return {};
}

}  // namespace zuro
