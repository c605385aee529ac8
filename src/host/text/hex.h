// Hexadecimal text of byte strings, as job payloads, solutions and the embedded key use it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zuro::host {

// Reads pairs of digits (either case). White space (blank, 0x09-0x0D) is skipped only before
// a pair; decoding stops at the first character that is not a digit where one is due, and a
// pair cut short by such a character, or by the end of the text, is dropped.
std::vector<uint8_t> hex_decode(std::string_view text);

// Two lowercase digits per byte, high nibble first.
std::string hex_encode(std::span<const uint8_t> bytes);

}  // namespace zuro::host
