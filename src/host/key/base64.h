// Base64 text (standard alphabet, "=" padding) as the embedded pool key uses it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zuro::host {

// Characters outside the alphabet (line breaks, blanks) are skipped; "=" ends the text. At
// "=" a group of two or three characters gives one or two bytes, a lone character empties
// the whole result. A partial group at the end without "=" is dropped.
std::vector<uint8_t> base64_decode(std::string_view text);

// One line, padded with "=" to a multiple of four characters.
std::string base64_encode(std::span<const uint8_t> bytes);

}  // namespace zuro::host
