// The metadata text compiled in beside every parameter item: a JSON object with the item's
// SHA-256 "checksum" (64 lowercase hexadecimal digits) and its "size" in bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zuro {

struct ParameterMetadata {
  std::string checksum;
  uint64_t size = 0;
};

// Malformed metadata is a broken build, so it stops the process with "Metadata was not
// well-formatted", "Failed to parse checksum" or "Failed to retrieve the file size".
ParameterMetadata read_parameter_metadata(std::string_view text);

// Parses an unsigned decimal size: an optional "+", then digits only. The error texts are
// "cannot parse integer from empty string", "invalid digit found in string" and "number too
// large to fit in target type"; the first fault from the left decides which.
bool parse_decimal_size(std::string_view text, uint64_t& value, std::string& error);

// name.usrs.<first 7 characters of checksum>, or name.usrs when the checksum has fewer than
// 7 characters or its seventh ends inside a multi-byte character.
std::string parameter_file_name(std::string_view name, std::string_view checksum);

}  // namespace zuro
