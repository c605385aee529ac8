// The three log levels, each a printf-style line handed to the pool library: errors as Set
// kind 4, information as kind 3, notices as kind 6, with the text and its length.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "host/pool_set_function.h"

namespace zuro::host {

// A line is formatted into a buffer of this size; longer lines keep their first 102,399
// characters. When the buffer cannot be had, the empty text goes out with length 0.
inline constexpr size_t kLogBufferBytes = 102400;

void log_error(PoolSetFunction set, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log_info(PoolSetFunction set, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log_notice(PoolSetFunction set, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The common step: format, cut, send with the given kind.
void send_log_line(PoolSetFunction set, int32_t kind, const char* format, va_list arguments);

}  // namespace zuro::host
