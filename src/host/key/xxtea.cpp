#include "host/key/xxtea.h"

#include <cstring>

namespace zuro::host {
namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const XxteaKey& key) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

uint32_t rounds_for(size_t n) { return 6 + static_cast<uint32_t>(52 / n); }

std::vector<uint8_t> words_to_bytes(std::span<const uint32_t> words, size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t j = 0; j < count; ++j) bytes[j] = static_cast<uint8_t>(words[j / 4] >> (8 * (j % 4)));
  return bytes;
}

}  // namespace

XxteaKey xxtea_key_from_text(std::string_view key_text) {
  uint8_t raw[16] = {};
  for (size_t i = 0; i < 16 && i < key_text.size() && key_text[i] != '\0'; ++i) raw[i] = key_text[i];
  XxteaKey key{};
  for (size_t j = 0; j < 16; ++j) key[j / 4] |= static_cast<uint32_t>(raw[j]) << (8 * (j % 4));
  return key;
}

void xxtea_encrypt_words(std::span<uint32_t> v, const XxteaKey& key) {
  const size_t n = v.size();
  if (n < 2) return;
  uint32_t sum = 0;
  uint32_t z = v[n - 1];
  for (uint32_t round = rounds_for(n); round > 0; --round) {
    sum += kDelta;
    const uint32_t e = (sum >> 2) & 3;
    for (size_t p = 0; p < n; ++p) {
      const uint32_t y = v[(p + 1) % n];
      z = v[p] += mix(sum, y, z, p, e, key);
    }
  }
}

void xxtea_decrypt_words(std::span<uint32_t> v, const XxteaKey& key) {
  const size_t n = v.size();
  if (n < 2) return;
  const uint32_t rounds = rounds_for(n);
  uint32_t sum = rounds * kDelta;
  uint32_t y = v[0];
  for (uint32_t round = rounds; round > 0; --round) {
    const uint32_t e = (sum >> 2) & 3;
    for (size_t p = n; p-- > 0;) {
      const uint32_t z = v[(p + n - 1) % n];
      y = v[p] -= mix(sum, y, z, p, e, key);
    }
    sum -= kDelta;
  }
}

std::vector<uint32_t> xxtea_pack(std::span<const uint8_t> bytes) {
  std::vector<uint32_t> words((bytes.size() + 3) / 4, 0);
  for (size_t j = 0; j < bytes.size(); ++j) words[j / 4] |= static_cast<uint32_t>(bytes[j]) << (8 * (j % 4));
  return words;
}

std::optional<std::vector<uint8_t>> xxtea_unpack(std::span<const uint32_t> words, bool with_length) {
  const uint64_t n = words.size();
  if (!with_length) return words_to_bytes(words, 4 * n);
  if (n == 0) return std::nullopt;
  const uint64_t m = words[n - 1];
  // Signed bounds: for n = 1 the lower bound is negative.
  if (static_cast<int64_t>(m) < static_cast<int64_t>(4 * n) - 7 || m > 4 * n - 4) return std::nullopt;
  return words_to_bytes(words, m);
}

std::optional<std::vector<uint8_t>> xxtea_decrypt(std::span<const uint8_t> bytes, std::string_view key_text) {
  if (bytes.empty()) return std::nullopt;
  const XxteaKey key = xxtea_key_from_text(key_text);
  std::vector<uint32_t> words = xxtea_pack(bytes);
  xxtea_decrypt_words(words, key);
  return xxtea_unpack(words, true);
}

std::vector<uint8_t> xxtea_encrypt(std::span<const uint8_t> bytes, std::string_view key_text) {
  const XxteaKey key = xxtea_key_from_text(key_text);
  std::vector<uint32_t> words = xxtea_pack(bytes);
  words.push_back(static_cast<uint32_t>(bytes.size()));
  xxtea_encrypt_words(words, key);
  return words_to_bytes(words, 4 * words.size());
}

}  // namespace zuro::host
