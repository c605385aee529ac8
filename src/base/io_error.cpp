#include "base/io_error.h"

#include "base/debug_text.h"

namespace zuro {

IoError io_error_unexpected_eof() { return {IoErrorKind::UnexpectedEof, std::string(kFailedToFillWholeBuffer)}; }

IoError io_error_write_zero() { return {IoErrorKind::WriteZero, std::string(kFailedToWriteWholeBuffer)}; }

IoError io_error_other(std::string_view text) { return {IoErrorKind::Other, std::string(text)}; }

std::string_view io_error_kind_name(IoErrorKind kind) {
  switch (kind) {
    case IoErrorKind::UnexpectedEof: return "UnexpectedEof";
    case IoErrorKind::WriteZero: return "WriteZero";
    case IoErrorKind::Other: return "Other";
  }
  return "Other";
}

void fmt_io_error(const IoError& e, std::string& out) { out += e.message; }

void fmt_io_error_debug(const IoError& e, std::string& out) {
  out += "IoError { kind: ";
  out += io_error_kind_name(e.kind);
  out += ", message: ";
  append_quoted(e.message, out);
  out += " }";
}

std::string to_string(const IoError& e) { return e.message; }

}  // namespace zuro
