// The puzzle's own error: a message text, which is what the prover interface prints.
#pragma once

#include <string>
#include <string_view>

#include "base/io_error.h"

namespace zuro {

struct PuzzleError {
  std::string message;

  friend bool operator==(const PuzzleError&, const PuzzleError&) = default;
};

inline PuzzleError puzzle_error(std::string_view text) { return PuzzleError{std::string(text)}; }
inline PuzzleError puzzle_error_from_io(const IoError& e) { return PuzzleError{e.message}; }
inline const std::string& to_string(const PuzzleError& e) { return e.message; }

}  // namespace zuro
