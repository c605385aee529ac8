// Stops the process when an internal invariant that no input can break turns out broken.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zuro {

// Writes the message and a newline to stderr, then aborts.
[[noreturn]] void stop_on_broken_invariant(const char* message);

// The same with a message formatted as by printf; at most 511 bytes of it are written.
[[noreturn, gnu::format(printf, 1, 2)]] void stop_on_broken_invariant_f(const char* format, ...);

// Stops for an index past the end of a slice of `len` values.
[[noreturn]] void stop_on_index_out_of_bounds(std::size_t len, std::size_t index);

// Stops for two counts that must be equal: "assertion `left == right` failed: <what>" and the
// two values on the lines below.
[[noreturn]] void stop_on_unequal(const char* what, uint64_t left, uint64_t right);

// The text for an absent value that an invariant guarantees to be present.
inline constexpr const char* kUnwrapNoneMessage = "called `Option::unwrap()` on a `None` value";

}  // namespace zuro
