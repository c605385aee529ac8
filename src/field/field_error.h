// The error of field-element construction. Only InvalidElement arises in this system
// (an integer at or above the modulus); the other kinds exist for text parsing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/io_error.h"

namespace zuro {

struct FieldError {
  enum class Kind : uint8_t { Labelled, InvalidElement, InvalidText, Plain, EmptyText, NonDigitText };

  Kind kind = Kind::InvalidElement;
  std::string_view label;  // Labelled only: a fixed text with static storage
  std::string message;     // Labelled and Plain only

  static FieldError labelled(std::string_view fixed_label, std::string text) {
    return {Kind::Labelled, fixed_label, std::move(text)};
  }
  static FieldError invalid_element() { return {Kind::InvalidElement, {}, {}}; }
  static FieldError invalid_text() { return {Kind::InvalidText, {}, {}}; }
  static FieldError plain(std::string text) { return {Kind::Plain, {}, std::move(text)}; }
  static FieldError empty_text() { return {Kind::EmptyText, {}, {}}; }
  static FieldError non_digit_text() { return {Kind::NonDigitText, {}, {}}; }

  friend bool operator==(const FieldError&, const FieldError&) = default;
};

// Appends the display text of e to out.
void fmt_field_error(const FieldError& e, std::string& out);
std::string to_string(const FieldError& e);

// Kind Other with the display text of e, for readers that report through IoError.
IoError field_error_to_io_error(FieldError e);

}  // namespace zuro
