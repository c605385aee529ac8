// Hexadecimal text of byte strings: job payloads and solutions travel as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "puzzle/puzzle_error.h"

namespace zuro {

// Two digits per byte, high nibble first; both cases are accepted. An odd number of
// characters or a character outside 0-9, a-f, A-F is refused.
Result<std::vector<uint8_t>, PuzzleError> hex_to_bytes(std::string_view text);

}  // namespace zuro
