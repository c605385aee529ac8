#include "commit/params/parameter_metadata.h"

#include <nlohmann/json.hpp>

#include "base/invariant_stop.h"

namespace zuro {

namespace {

[[noreturn]] void stop_with(std::string_view text, std::string_view detail) {
  std::string message(text);
  message += ": ";
  message += detail;
  stop_on_broken_invariant(message.c_str());
}

}  // namespace

bool parse_decimal_size(std::string_view text, uint64_t& value, std::string& error) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) {
    error = "cannot parse integer from empty string";
    return false;
  }
  // "18446744073709551616x" overflows before it reaches the "x".
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      error = "invalid digit found in string";
      return false;
    }
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (v > (UINT64_MAX - digit) / 10) {
      error = "number too large to fit in target type";
      return false;
    }
    v = v * 10 + digit;
  }
  value = v;
  return true;
}

ParameterMetadata read_parameter_metadata(std::string_view text) {
  nlohmann::json metadata;
  try {
    metadata = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    stop_with("Metadata was not well-formatted", e.what());
  }
  static const nlohmann::json kNull;
  const bool is_object = metadata.is_object();
  const nlohmann::json& checksum = is_object && metadata.contains("checksum") ? metadata["checksum"] : kNull;
  if (!checksum.is_string()) stop_on_broken_invariant("Failed to parse checksum");
  const nlohmann::json& size = is_object && metadata.contains("size") ? metadata["size"] : kNull;
  ParameterMetadata out;
  out.checksum = checksum.get<std::string>();
  // Only a whole number of at least zero is a size; "-0" reaches here as a signed integer. Any
  // other value (text, fraction, negative number, null, array, object) fails with the text that
  // parsing its JSON rendering gives. It is not rendered: rendering recurses into nested values.
  if (size.is_number_unsigned()) {
    out.size = size.get<uint64_t>();
  } else if (size.is_number_integer() && size.get<int64_t>() >= 0) {
    out.size = static_cast<uint64_t>(size.get<int64_t>());
  } else {
    stop_with("Failed to retrieve the file size", "invalid digit found in string");
  }
  return out;
}

std::string parameter_file_name(std::string_view name, std::string_view checksum) {
  std::string file_name(name);
  file_name += ".usrs";
  const bool cut_inside_character = checksum.size() > 7 && (static_cast<unsigned char>(checksum[7]) & 0xC0) == 0x80;
  if (checksum.size() < 7 || cut_inside_character) return file_name;
  file_name += '.';
  file_name += checksum.substr(0, 7);
  return file_name;
}

}  // namespace zuro
