#include "host/config/config.h"

#include <cstring>
#include <limits>
#include <vector>

namespace zuro::host {

std::string config_string(const PoolLibrary& library, const char* key) {
  std::vector<char> buffer(kConfigBufferBytes, '\0');
  library.get(kGetKindConfig, key, buffer.data(), kConfigBufferBytes);
  // The last byte is forced to NUL so a library that ignores the size cannot run the read off
  // the end.
  buffer.back() = '\0';
  return std::string(buffer.data());
}

int32_t parse_config_int(std::string_view text) {
  size_t i = 0;
  auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && is_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulated as a magnitude that stops growing past the range, so no digit count overflows.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

int32_t config_int(const PoolLibrary& library, const char* key) {
  return parse_config_int(config_string(library, key));
}

}  // namespace zuro::host
