#include "curve/edwards.h"

#include "base/bit_iterator.h"
#include "base/invariant_stop.h"

namespace zuro {

bool edwards_is_in_subgroup(const EdwardsAffine& q) {
  EdwardsProjective acc = kEdwardsIdentity;
  auto bits = BitIterator::plain(kEdwardsSubgroupOrder.limbs);
  while (auto bit = bits.next()) {
    edwards_double_in_place(acc);
    if (*bit) edwards_add_assign_mixed(acc, q);
  }
  return edwards_is_identity(acc);
}

EdwardsAffine edwards_to_affine(const EdwardsProjective& p) {
  if (edwards_is_identity(p)) return kEdwardsAffineIdentity;
  if (p.z == kFrOne) return EdwardsAffine{p.x, p.y, p.t};
  const auto z_inv = fr_inverse(p.z);
  if (!z_inv) stop_on_broken_invariant(kUnwrapNoneMessage);
  return EdwardsAffine{fr_mul(p.x, *z_inv), fr_mul(p.y, *z_inv), fr_mul(p.t, *z_inv)};
}

}  // namespace zuro
