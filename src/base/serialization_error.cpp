#include "base/serialization_error.h"

#include "base/debug_text.h"

namespace zuro {

namespace {
std::string_view kind_name(SerializationError::Kind kind) {
  using K = SerializationError::Kind;
  switch (kind) {
    case K::AnyhowError: return "AnyhowError";
    case K::BincodeError: return "BincodeError";
    case K::InvalidData: return "InvalidData";
    case K::IoError: return "IoError";
    case K::NotEnoughSpace: return "NotEnoughSpace";
    case K::UnexpectedFlags: return "UnexpectedFlags";
  }
  return "";
}
}  // namespace

SerializationError serialization_error_from_io(IoError e) { return SerializationError::io(std::move(e)); }

void fmt_serialization_error(const SerializationError& e, std::string& out) {
  using K = SerializationError::Kind;
  switch (e.kind()) {
    case K::AnyhowError: out += e.any_error()->message; return;
    case K::BincodeError: out += e.bincode_error()->message; return;
    case K::InvalidData: out += "the input buffer contained invalid data"; return;
    case K::IoError:
      out += "IoError: ";
      fmt_io_error(*e.io_error(), out);
      return;
    case K::NotEnoughSpace: out += "the last byte does not have enough space to encode the extra info bits"; return;
    case K::UnexpectedFlags: out += "the call expects empty flags"; return;
  }
}

void fmt_serialization_error_debug(const SerializationError& e, std::string& out) {
  using K = SerializationError::Kind;
  out += kind_name(e.kind());
  switch (e.kind()) {
    case K::AnyhowError:
      // A generic error's debug form is its message, as error-chain libraries print it.
      out += '(';
      out += e.any_error()->message;
      out += ')';
      return;
    case K::BincodeError:
      out += '(';
      append_quoted(e.bincode_error()->message, out);
      out += ')';
      return;
    case K::IoError:
      out += '(';
      fmt_io_error_debug(*e.io_error(), out);
      out += ')';
      return;
    default: return;
  }
}

std::string to_string(const SerializationError& e) {
  std::string out;
  fmt_serialization_error(e, out);
  return out;
}

std::optional<ErrorSource> serialization_error_source(const SerializationError& e) {
  if (const IoError* io = e.io_error()) return ErrorSource{io};
  if (const AnyError* any = e.any_error()) return ErrorSource{any};
  return std::nullopt;
}

}  // namespace zuro
