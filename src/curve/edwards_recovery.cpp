#include "curve/edwards_recovery.h"

#include "field/decimal_display.h"
#include "field/fr_sqrt.h"

namespace zuro {

std::optional<EdwardsAffine> edwards_affine_from_x_coordinate(const Fr& x, bool greatest) {
  const Fr s = fr_square(x);
  // a x^2 - 1 over d x^2 - 1, with a = -1.
  Fr numerator = fr_neg(s);
  fr_sub_assign(numerator, kFrOne);
  Fr denominator = fr_mul(kEdwardsCoeffD, s);
  fr_sub_assign(denominator, kFrOne);
  const auto denominator_inv = fr_inverse(denominator);  // d is not a square: never absent
  if (!denominator_inv) return std::nullopt;
  const auto y = fr_sqrt(fr_mul(numerator, *denominator_inv));
  if (!y) return std::nullopt;

  const Fr neg_y = fr_neg(*y);
  const bool y_is_larger = bigint_less(fr_to_uint(neg_y), fr_to_uint(*y));
  const Fr& chosen = (greatest == y_is_larger) ? *y : neg_y;
  return EdwardsAffine{x, chosen, fr_mul(x, chosen)};
}

Result<EdwardsProjective, EdwardsRecoveryError> edwards_point_from_x_coordinate(const Fr& x) {
  for (bool greatest : {true, false}) {
    const auto candidate = edwards_affine_from_x_coordinate(x, greatest);
    if (candidate && edwards_is_in_subgroup(*candidate)) {
      return EdwardsProjective{candidate->x, candidate->y, fr_mul(candidate->x, candidate->y), kFrOne};
    }
  }
  return Err{
      EdwardsRecoveryError{"Failed to recover an affine group from an x-coordinate of " + fmt_fr_with_suffix(x)}};
}

}  // namespace zuro
