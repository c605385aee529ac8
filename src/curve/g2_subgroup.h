// Membership of the prime-order subgroup of G2 and the full check of validating readers.
#pragma once

#include "base/result.h"
#include "base/serialization_error.h"
#include "curve/g2.h"

namespace zuro {

// r P is zero.
bool g2_is_in_subgroup(const G2Affine& p);

// On the curve (or at infinity) and in the subgroup; otherwise InvalidData. The subgroup
// test runs even for a point already off the curve.
Result<void, SerializationError> g2_affine_check(const G2Affine& p);

}  // namespace zuro
