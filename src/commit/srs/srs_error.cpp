#include "commit/srs/srs_error.h"

#include "base/debug_text.h"

namespace zuro {

std::string to_string(const SrsError& e) {
  if (const auto* text = std::get_if<std::string>(&e.value)) return *text;
  if (const auto* ser = std::get_if<SerializationError>(&e.value)) return to_string(*ser);
  return to_string(std::get<ParameterFileError>(e.value));
}

std::string debug_string(const SrsError& e) {
  std::string out;
  if (const auto* text = std::get_if<std::string>(&e.value)) {
    out += "Message(";
    append_quoted(*text, out);
  } else if (const auto* ser = std::get_if<SerializationError>(&e.value)) {
    out += "Serialization(";
    fmt_serialization_error_debug(*ser, out);
  } else {
    out += "ParameterFile(";
    out += debug_string(std::get<ParameterFileError>(e.value));
  }
  out += ')';
  return out;
}

}  // namespace zuro
