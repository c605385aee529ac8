#include "host/key/base64.h"

namespace zuro::host {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int digit_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::vector<uint8_t> base64_decode(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 1);
  uint32_t accumulator = 0;
  int pending = 0;
  for (char c : text) {
    if (c == '=') {
      if (pending == 1) return {};
      // The accumulator has been shifted once after each pending character.
      if (pending == 2) out.push_back(static_cast<uint8_t>(accumulator >> 10));
      if (pending == 3) {
        out.push_back(static_cast<uint8_t>(accumulator >> 16));
        out.push_back(static_cast<uint8_t>(accumulator >> 8));
      }
      return out;
    }
    const int value = digit_value(c);
    if (value < 0) continue;
    accumulator += static_cast<uint32_t>(value);
    if (++pending == 4) {
      out.push_back(static_cast<uint8_t>(accumulator >> 16));
      out.push_back(static_cast<uint8_t>(accumulator >> 8));
      out.push_back(static_cast<uint8_t>(accumulator));
      accumulator = 0;
      pending = 0;
    } else {
      accumulator <<= 6;
    }
  }
  return out;
}

std::string base64_encode(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (left > 2) group |= bytes[i + 2];
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    text += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

}  // namespace zuro::host
