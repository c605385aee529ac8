// Configuration values, asked of the pool library on every read: nothing is cached, so a
// value changed in the pool's configuration is seen by the next read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/library/pool_library.h"

namespace zuro::host {

inline constexpr uint32_t kConfigBufferBytes = 4096;

// The value of key (Get kind 1 into a zeroed 4096-byte buffer) up to its first NUL; a key the
// library leaves unanswered reads as the empty text. A library that fills the whole buffer
// without a NUL gives the first 4095 bytes.
std::string config_string(const PoolLibrary& library, const char* key);

// Base 10 after leading white space, with an optional sign; characters after the digits are
// ignored. Text without digits reads as 0; a value beyond the signed 32-bit range is clamped
// to it.
int32_t parse_config_int(std::string_view text);

// parse_config_int of config_string: a missing key reads as 0.
int32_t config_int(const PoolLibrary& library, const char* key);

}  // namespace zuro::host
