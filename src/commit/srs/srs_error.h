// The error of building and growing the universal SRS: a message of its own, or the error
// of a point reader or of a parameter loader carried whole, displayed as that error's text.
#pragma once

#include <string>
#include <variant>

#include "base/serialization_error.h"
#include "commit/params/parameter_file_error.h"

namespace zuro {

struct SrsError {
  std::variant<std::string, SerializationError, ParameterFileError> value;

  static SrsError message(std::string text) { return SrsError{std::move(text)}; }
};

// The display text: the message, or the carried error's own text.
std::string to_string(const SrsError& e);
// The debug form appended to stop messages: the case name with the carried value.
std::string debug_string(const SrsError& e);

}  // namespace zuro
