// What the payload maker derives from its arguments: block hashes and addresses from seed
// texts, field elements from decimal or hexadecimal text, and the payload text itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "curve/edwards.h"
#include "field/fr.h"

namespace zuro::payload_maker {

// The SHA-256 digest of the text read as a little-endian integer, reduced mod r.
Fr field_element_from_seed(std::string_view text);

// A decimal number, or a hexadecimal one after "0x", below r; none otherwise.
std::optional<Fr> parse_field_element(std::string_view text);

// The subgroup point whose x is the first of h, h + 1, h + 2, ... (h from the seed text as
// above) that has one; about one x in eight does.
EdwardsProjective address_from_seed(std::string_view text);

// The 72 payload bytes as 144 lowercase hex digits: epoch number, block hash, degree,
// address x-coordinate.
std::string payload_hex(uint32_t epoch_number, const Fr& block_hash, uint32_t degree, const EdwardsProjective& address);

}  // namespace zuro::payload_maker
