#include "curve/g1_subgroup.h"

namespace zuro {

bool g1_is_in_subgroup(const G1Affine& p) {
  const G1Affine phi{fq_mul(p.x, kG1EndomorphismBeta), p.y, p.infinity};
  G1Projective a = g1_mul_bits(phi, kX0Squared);
  g1_add_assign_mixed(a, p);
  return a.is_zero();
}

Result<void, SerializationError> g1_affine_check(const G1Affine& p) {
  const bool on_curve = g1_is_on_curve(p);
  const bool in_subgroup = g1_is_in_subgroup(p);
  if (!on_curve || !in_subgroup) return Err{SerializationError::invalid_data()};
  return {};
}

}  // namespace zuro
