#include "commit/params/parameter_file_error.h"

#include "base/debug_text.h"

namespace zuro {

std::string to_string(const ParameterFileError& e) {
  using E = ParameterFileError;
  return visit_text(
      e.value,
      [](const E::ChecksumMismatch& v) {
        return "expected checksum of " + v.expected + ", found checksum of " + v.found;
      },
      [](const E::Crate& v) { return std::string(v.source) + ": " + v.message; },
      [](const E::Message& v) { return v.message; },
      [](const E::RemoteFetchDisabled&) { return "Remote fetch is disabled, enable compiler flag for feature"; },
      [](const E::SizeMismatch& v) {
        return "Expected size of " + std::to_string(v.expected) + ", found size of " + std::to_string(v.found);
      });
}

std::string debug_string(const ParameterFileError& e) {
  using E = ParameterFileError;
  return visit_text(
      e.value,
      [](const E::ChecksumMismatch& v) {
        return "ChecksumMismatch(" + quoted(v.expected) + ", " + quoted(v.found) + ")";
      },
      [](const E::Crate& v) { return "Crate(" + quoted(v.source) + ", " + quoted(v.message) + ")"; },
      [](const E::Message& v) { return "Message(" + quoted(v.message) + ")"; },
      [](const E::RemoteFetchDisabled&) { return "RemoteFetchDisabled"; },
      [](const E::SizeMismatch& v) {
        return "SizeMismatch(" + std::to_string(v.expected) + ", " + std::to_string(v.found) + ")";
      });
}

ParameterFileError parameter_error_from_io(IoError error) {
  std::string message;
  fmt_io_error_debug(error, message);
  return ParameterFileError::Crate{"std::io", std::move(message)};
}

}  // namespace zuro
