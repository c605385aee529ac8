// The byte form of an address point: the 32-byte form of its affine x-coordinate. y is left
// out; readers recover it with edwards_point_from_x_coordinate.
#pragma once

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "base/serialization_error.h"
#include "curve/edwards.h"

namespace zuro {

// Runs once per nonce; points from edwards_point_from_x_coordinate have Z = 1 and need no
// inversion here.
std::vector<uint8_t> edwards_x_to_bytes(const EdwardsProjective& p);

// Appends the same 32 bytes after what the buffer holds; never fails.
Result<void, SerializationError> write_edwards_x(const EdwardsProjective& p, std::vector<uint8_t>& writer);

}  // namespace zuro
