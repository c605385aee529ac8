// Stops the process when an internal invariant that no input can break turns out broken.
#pragma once

namespace zuro {

// Writes the message and a newline to stderr, then aborts.
[[noreturn]] void stop_on_broken_invariant(const char* message);

}  // namespace zuro
