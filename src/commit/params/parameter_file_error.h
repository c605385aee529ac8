// The error of the parameter loaders. Its display texts reach the prover's failure lines.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "base/io_error.h"

namespace zuro {

struct ParameterFileError {
  struct ChecksumMismatch {
    std::string expected;
    std::string found;
  };
  struct Crate {
    const char* source;  // static text naming the lower layer
    std::string message;
  };
  struct Message {
    std::string message;
  };
  struct RemoteFetchDisabled {};
  struct SizeMismatch {
    uint64_t expected;
    uint64_t found;
  };

  using Variant = std::variant<ChecksumMismatch, Crate, Message, RemoteFetchDisabled, SizeMismatch>;
  Variant value;

  template <class V>
  ParameterFileError(V v) : value(std::move(v)) {}

  template <class V>
  bool is() const {
    return std::holds_alternative<V>(value);
  }
  template <class V>
  const V& as() const {
    return std::get<V>(value);
  }
};

std::string to_string(const ParameterFileError& e);
std::string debug_string(const ParameterFileError& e);

// Crate with source "std::io" and the debug text of the input/output error.
ParameterFileError parameter_error_from_io(IoError error);

}  // namespace zuro
