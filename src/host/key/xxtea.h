// XXTEA (corrected block TEA) over little-endian 32-bit words, and the byte packing the pool
// key travels in: the plain length is appended as a final word so padding can be dropped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zuro::host {

using XxteaKey = std::array<uint32_t, 4>;

// The first 16 characters of the text as four little-endian words; a NUL among them, or the
// text's end, zeroes the key from there on (nothing beyond the text is read).
XxteaKey xxtea_key_from_text(std::string_view key_text);

// In place; fewer than two words are left unchanged.
void xxtea_encrypt_words(std::span<uint32_t> words, const XxteaKey& key);
void xxtea_decrypt_words(std::span<uint32_t> words, const XxteaKey& key);

// Bytes into ceil(length / 4) words, the last one zero-padded.
std::vector<uint32_t> xxtea_pack(std::span<const uint8_t> bytes);

// The bytes of the words. With the length flag the last word is the byte count m, accepted
// only when 4n - 7 <= m <= 4n - 4 for n words; otherwise nothing. Without it, all 4n bytes.
std::optional<std::vector<uint8_t>> xxtea_unpack(std::span<const uint32_t> words, bool with_length);

// Deciphers bytes that carry their length in the last word; nothing for empty input or a
// length word out of range.
std::optional<std::vector<uint8_t>> xxtea_decrypt(std::span<const uint8_t> bytes, std::string_view key_text);

// The inverse of xxtea_decrypt: packs the bytes with their length word and enciphers them.
std::vector<uint8_t> xxtea_encrypt(std::span<const uint8_t> bytes, std::string_view key_text);

}  // namespace zuro::host
