// The error of every reader that works on bytes above the scalar field: base-field
// elements, points and counted sequences of points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/io_error.h"

namespace zuro {

// A generic error handed up from another layer, known by its display text.
struct AnyError {
  std::string message;
  friend bool operator==(const AnyError&, const AnyError&) = default;
};

// A failure of the binary serializer, known by its display text.
struct BincodeErrorInfo {
  std::string message;
  friend bool operator==(const BincodeErrorInfo&, const BincodeErrorInfo&) = default;
};

class SerializationError {
 public:
  // Declaration order is part of the interface.
  enum class Kind : uint8_t { AnyhowError, BincodeError, InvalidData, IoError, NotEnoughSpace, UnexpectedFlags };

  static SerializationError anyhow(AnyError e) { return {Kind::AnyhowError, std::move(e)}; }
  static SerializationError bincode(BincodeErrorInfo e) { return {Kind::BincodeError, std::move(e)}; }
  static SerializationError invalid_data() { return {Kind::InvalidData, std::monostate{}}; }
  static SerializationError io(IoError e) { return {Kind::IoError, std::move(e)}; }
  static SerializationError not_enough_space() { return {Kind::NotEnoughSpace, std::monostate{}}; }
  static SerializationError unexpected_flags() { return {Kind::UnexpectedFlags, std::monostate{}}; }

  Kind kind() const { return kind_; }
  // The carried value of the matching kind, null for every other kind.
  const AnyError* any_error() const { return std::get_if<AnyError>(&payload_); }
  const BincodeErrorInfo* bincode_error() const { return std::get_if<BincodeErrorInfo>(&payload_); }
  const zuro::IoError* io_error() const { return std::get_if<zuro::IoError>(&payload_); }

  friend bool operator==(const SerializationError&, const SerializationError&) = default;

 private:
  using Payload = std::variant<std::monostate, AnyError, BincodeErrorInfo, zuro::IoError>;
  SerializationError(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

  Kind kind_;
  Payload payload_;
};

SerializationError serialization_error_from_io(IoError e);

// Appends the display text, e.g. "IoError: failed to fill whole buffer".
void fmt_serialization_error(const SerializationError& e, std::string& out);
// Appends the variant name, with the carried value's debug text in parentheses.
void fmt_serialization_error_debug(const SerializationError& e, std::string& out);
std::string to_string(const SerializationError& e);

// The error a SerializationError wraps, if it names one as its cause.
using ErrorSource = std::variant<const IoError*, const AnyError*>;
std::optional<ErrorSource> serialization_error_source(const SerializationError& e);

}  // namespace zuro
