// The 48-byte form of a base-field element: its canonical value as six little-endian
// 64-bit limbs, limb 0 first. Since q has 377 bits, bits 7 and 6 of byte 47 are free;
// point encodings put their flags there.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "base/byte_cursor.h"
#include "base/io_error.h"
#include "base/result.h"
#include "base/serialization_error.h"
#include "field/fq.h"
#include "field/point_flags.h"

namespace zuro {

inline constexpr std::size_t kFqByteSize = 48;

// v as an element; v not below q fails with kind Other "Invalid field element".
Result<Fq, IoError> fq_from_uint_checked(const Uint384& v);

// Writes the 48-byte form at the start of area. An area shorter than 48 bytes gets the
// bytes that fit and the write fails with WriteZero.
Result<void, IoError> write_fq(const Fq& a, std::span<uint8_t> area);

// Reads 48 bytes with empty flags: bit 7 of byte 47 set is UnexpectedFlags, and bit 6
// counts as part of the value.
Result<Fq, SerializationError> read_fq(ByteCursor& cursor);

// Reads 48 bytes carrying PointFlags; the flag bits are cleared before the range check.
Result<std::pair<Fq, PointFlags>, SerializationError> read_fq_with_flags(ByteCursor& cursor);

}  // namespace zuro
