// The clocks and the sleep the host uses; the Linux mapping is in clock_linux.cpp.
#pragma once

#include <cstdint>

namespace zuro::host {

// Wall-clock time in whole milliseconds since 1970 (as a double), seconds and milliseconds
// taken from one reading so the value never steps back at a second boundary.
double now_ms();

// Wall-clock seconds since 1970.
int64_t wall_seconds();

// Nanoseconds of a monotonic clock with an arbitrary origin.
int64_t steady_ns();

// Sleeps for at least the given number of milliseconds (none for zero or less).
void sleep_ms(int64_t milliseconds);

}  // namespace zuro::host
