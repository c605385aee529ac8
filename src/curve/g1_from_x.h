// Recovery of a G1 point from its x-coordinate, the decoding step of the compressed form
// and of address-like inputs.
#pragma once

#include <optional>

#include "curve/g1.h"

namespace zuro {

// (x, y) with y^2 = x^3 + 1 and y the larger root when greatest is set, the smaller
// otherwise; absent when x^3 + 1 is not a square. The subgroup is not checked.
std::optional<G1Affine> g1_affine_from_x_coordinate(const Fq& x, bool greatest);

}  // namespace zuro
