// Stops the process when an internal invariant that no input can break turns out broken.
#pragma once

namespace zuro {

// Writes the message and a newline to stderr, then aborts.
[[noreturn]] void stop_on_broken_invariant(const char* message);

// The text for an absent value that an invariant guarantees to be present.
inline constexpr const char* kUnwrapNoneMessage = "called `Option::unwrap()` on a `None` value";

}  // namespace zuro
