// Lowercase hex texts of byte strings, and their strict reading.
#ifndef ZURO_POOL_POOL_HEX_H
#define ZURO_POOL_POOL_HEX_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuro::pool {

std::string hex_encode(const uint8_t* bytes, size_t size);
inline std::string hex_encode(const std::vector<uint8_t>& bytes) { return hex_encode(bytes.data(), bytes.size()); }

// Pairs of hex digits in either case, nothing else; otherwise nothing.
std::optional<std::vector<uint8_t>> hex_decode(std::string_view text);

}  // namespace zuro::pool

#endif  // ZURO_POOL_POOL_HEX_H
