// Repeating-key XOR over a buffer; its own inverse.
#pragma once

#include <cstdint>
#include <span>

namespace zuro::host {

// Byte j is XORed with key byte j mod the key length; an empty key leaves the buffer as is.
void xor_with_key(std::span<uint8_t> buffer, std::span<const uint8_t> key);

}  // namespace zuro::host
