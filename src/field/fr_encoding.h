// The 32-byte form of a scalar-field element: its canonical value as four little-endian
// 64-bit limbs, limb 0 first. Puzzle inputs and commitment data are built from it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/byte_cursor.h"
#include "base/io_error.h"
#include "base/result.h"
#include "base/serialization_error.h"
#include "field/fr.h"

namespace zuro {

inline constexpr std::size_t kFrByteSize = 32;

// Appends the 32-byte form of a; never fails.
Result<void, SerializationError> write_fr(const Fr& a, std::vector<uint8_t>& writer);
std::vector<uint8_t> fr_to_bytes_le(const Fr& a);

// Reads four limbs, no flag bits; a value not below r fails with "Invalid field element".
Result<Fr, IoError> read_fr(ByteCursor& cursor);

// x as an element; x not below r fails with kind Other "Invalid field element".
Result<Fr, IoError> fr_from_uint_checked(const Uint256& x);

}  // namespace zuro
