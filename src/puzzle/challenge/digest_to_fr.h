// A 64-byte digest read as a little-endian integer and reduced mod r, as
// fr_from_bytes_le_mod_order does, in three multiplications instead of one per byte: the
// coefficient hash runs 8192 times per nonce.
#pragma once

#include <array>
#include <cstdint>

#include "field/fr.h"

namespace zuro {

Fr fr_from_digest512_mod_order(const std::array<uint8_t, 64>& digest);

}  // namespace zuro
