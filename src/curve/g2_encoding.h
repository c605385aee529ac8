// Byte forms of G2 points, read only (the reference-string data carries them): 96 bytes
// compressed (x.c0, then x.c1 carrying the flags) and 192 bytes uncompressed (x.c0, x.c1,
// y.c0, then y.c1 carrying the flags).
#pragma once

#include <cstddef>

#include "base/byte_cursor.h"
#include "base/result.h"
#include "base/serialization_error.h"
#include "curve/g2.h"
#include "curve/point_switches.h"

namespace zuro {

inline constexpr std::size_t kG2CompressedSize = 96;
inline constexpr std::size_t kG2UncompressedSize = 192;

// Reads one point in the chosen form; checks run element by element (length, flags,
// range), then the recovery of y, then, with Validate::Yes, the curve and subgroup tests.
Result<G2Affine, SerializationError> read_g2_affine(ByteCursor& cursor, Compress compress, Validate validate);

// The uncompressed form without any check beyond the elements' own.
Result<G2Affine, SerializationError> read_g2_affine_unchecked(ByteCursor& cursor);

}  // namespace zuro
