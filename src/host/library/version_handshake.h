// The start-up handshake with the pool library: its version must be the one this host was
// built for before the host announces itself and subscribes to jobs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/library/pool_library.h"

namespace zuro::host {

inline constexpr char kExpectedPoolVersion[] = "v1.0.6";

// True when the text is exactly "v1.0.6". Compares up to and including the terminator and
// stops at the text's own terminator, so a shorter text is never read past its end; a null
// text does not match.
bool pool_version_matches(const char* version);

// The standard-output line for a library of another version.
std::string version_mismatch_text(const char* version);

// Checks the version (printing the mismatch line to out and answering false on a difference),
// then sends Set kinds 10 ("v1.0.4"), 11 ("5"), 12 (the build date) and 1 (the job callback
// with the subscription flag as its value), in that order.
bool pool_handshake(const PoolLibrary& library, PoolJobCallback on_job_message, int32_t subscription_flag,
                    std::FILE* out);

}  // namespace zuro::host
