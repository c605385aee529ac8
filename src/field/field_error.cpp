#include "field/field_error.h"

namespace zuro {

void fmt_field_error(const FieldError& e, std::string& out) {
  switch (e.kind) {
    case FieldError::Kind::Labelled:
      out += e.label;
      out += ": ";
      out += e.message;
      return;
    case FieldError::Kind::InvalidElement: out += "Invalid field element"; return;
    case FieldError::Kind::InvalidText: out += "Attempting to parse an invalid string into a field element"; return;
    case FieldError::Kind::Plain: out += e.message; return;
    case FieldError::Kind::EmptyText: out += "Attempting to parse an empty string into a field element"; return;
    case FieldError::Kind::NonDigitText:
      out += "Attempting to parse a non-digit character into a field element";
      return;
  }
}

std::string to_string(const FieldError& e) {
  std::string out;
  fmt_field_error(e, out);
  return out;
}

IoError field_error_to_io_error(FieldError e) { return {IoErrorKind::Other, to_string(e)}; }

}  // namespace zuro
