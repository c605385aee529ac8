// Address points from their x-coordinates: y comes from the curve equation, and of the two
// roots the one whose point lies in the prime subgroup is kept.
#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "curve/edwards.h"

namespace zuro {

// No subgroup point has the given x. The puzzle's readers turn this into their own error and
// keep the message.
struct EdwardsRecoveryError {
  std::string message;
  friend bool operator==(const EdwardsRecoveryError&, const EdwardsRecoveryError&) = default;
};

// (x, y, x y) with y^2 = (1 + x^2) / (1 - 3021 x^2): the larger of the canonical values of
// y and -y when `greatest` is set, the smaller otherwise. Absent when the ratio is not a square.
std::optional<EdwardsAffine> edwards_affine_from_x_coordinate(const Fr& x, bool greatest);

// The unique subgroup point with this x, as (x, y, x y, 1). The larger root is tried first.
Result<EdwardsProjective, EdwardsRecoveryError> edwards_point_from_x_coordinate(const Fr& x);

}  // namespace zuro
