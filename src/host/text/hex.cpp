#include "host/text/hex.h"

namespace zuro::host {
namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_blank(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

}  // namespace

std::vector<uint8_t> hex_decode(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 2);
  size_t i = 0;
  for (;;) {
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i + 1 >= text.size()) break;
    const int high = hex_digit_value(text[i]);
    if (high < 0) break;
    const int low = hex_digit_value(text[i + 1]);
    if (low < 0) break;
    out.push_back(static_cast<uint8_t>(high * 16 + low));
    i += 2;
  }
  return out;
}

std::string hex_encode(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.size());
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

}  // namespace zuro::host
