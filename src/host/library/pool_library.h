// The pool library's three entry points behind plain function pointers: the program binds
// them to the shared library, tests to an in-process double. The host never looks at what
// Get or Set answer, so the pointers here return nothing.
#pragma once

#include <cstdint>

#include "host/pool_set_function.h"

namespace zuro::host {

// NUL-terminated text owned by the library.
using PoolVersionFunction = const char* (*)();
// Kind, NUL-terminated key, output buffer and its size.
using PoolGetFunction = void (*)(int32_t kind, const char* key, char* buffer, uint32_t size);
// The job callback registered with Set kind 1: message bytes and their length.
using PoolJobCallback = void (*)(const void* message, uint32_t length);

struct PoolLibrary {
  PoolVersionFunction version = nullptr;
  PoolGetFunction get = nullptr;
  PoolSetFunction set = nullptr;
};

inline constexpr int32_t kGetKindConfig = 1;

inline constexpr int32_t kSetKindJobCallback = 1;
inline constexpr int32_t kSetKindInfoLog = 3;
inline constexpr int32_t kSetKindErrorLog = 4;
inline constexpr int32_t kSetKindNoticeLog = 6;
inline constexpr int32_t kSetKindClientVersion = 10;
inline constexpr int32_t kSetKindClientRevision = 11;
inline constexpr int32_t kSetKindClientBuildDate = 12;
inline constexpr int32_t kSetKindJobHex = 21;
inline constexpr int32_t kSetKindJobId = 22;

}  // namespace zuro::host
