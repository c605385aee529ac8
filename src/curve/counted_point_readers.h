// The counted sequences of points in the reference-string data: uncompressed items read
// without validation (the data is trusted and there are tens of thousands of points).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/byte_cursor.h"
#include "base/result.h"
#include "base/serialization_error.h"
#include "curve/g1.h"
#include "curve/g2.h"

namespace zuro {

Result<std::vector<G1Affine>, SerializationError> read_g1_affine_vec(ByteCursor& cursor);
Result<std::map<uint64_t, G1Affine>, SerializationError> read_g1_affine_map(ByteCursor& cursor);
Result<std::map<uint64_t, G2Affine>, SerializationError> read_g2_affine_map(ByteCursor& cursor);

}  // namespace zuro
