// The error of byte reads and writes: a kind and an owned message, displayed as the
// message alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zuro {

enum class IoErrorKind : uint8_t { UnexpectedEof, WriteZero, Other };

struct IoError {
  IoErrorKind kind = IoErrorKind::Other;
  std::string message;

  friend bool operator==(const IoError&, const IoError&) = default;
};

inline constexpr std::string_view kFailedToFillWholeBuffer = "failed to fill whole buffer";
inline constexpr std::string_view kFailedToWriteWholeBuffer = "failed to write whole buffer";

// A read needed more bytes than remained.
IoError io_error_unexpected_eof();
// A write into a fixed-size area ran out of room.
IoError io_error_write_zero();
// Kind Other with a copy of text.
IoError io_error_other(std::string_view text);

std::string_view io_error_kind_name(IoErrorKind kind);
// Appends the display text (the message).
void fmt_io_error(const IoError& e, std::string& out);
// Appends e.g. IoError { kind: UnexpectedEof, message: "failed to fill whole buffer" }.
void fmt_io_error_debug(const IoError& e, std::string& out);
std::string to_string(const IoError& e);

}  // namespace zuro
