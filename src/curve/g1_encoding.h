// Byte forms of G1 points: 48 bytes compressed (x with its flag bits) and 96 bytes
// uncompressed (x, then y carrying the flags). The commitment layer hashes these bytes,
// so every bit is fixed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/byte_cursor.h"
#include "base/result.h"
#include "base/serialization_error.h"
#include "curve/g1.h"
#include "curve/point_switches.h"

namespace zuro {

inline constexpr std::size_t kG1CompressedSize = 48;
inline constexpr std::size_t kG1UncompressedSize = 96;

// x with LargerY on byte 47 when y is the larger root; the point at infinity is 47 zero
// bytes and 0x40.
std::array<uint8_t, kG1CompressedSize> write_g1_compressed(const G1Affine& p);

// x, then y, as held (so infinity is written with its stored (0, 1)), with 0x40 on byte 95
// for the point at infinity. LargerY is never set in this form.
std::array<uint8_t, kG1UncompressedSize> write_g1_uncompressed(const G1Affine& p);

// Reads one point in the chosen form. The checks run element by element (length, flags,
// range), then the recovery of y, then, with Validate::Yes, the curve and subgroup tests.
Result<G1Affine, SerializationError> read_g1_affine(ByteCursor& cursor, Compress compress, Validate validate);

}  // namespace zuro
