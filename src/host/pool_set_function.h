// The pool library's Set entry as the host's senders take it, so each sender can be driven
// by a test double.
#pragma once

#include <cstdint>

namespace zuro::host {

// Kind, data pointer, and a length or a value.
using PoolSetFunction = void (*)(int32_t kind, const void* data, int64_t length);

}  // namespace zuro::host
