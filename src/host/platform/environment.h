// Adding a variable to the process environment; the Linux mapping is in environment_linux.cpp.
#pragma once

#include <cstdint>

namespace zuro::host {

// Sets name to the decimal value, replacing any earlier value. False when the environment
// refused it.
bool set_env_int(const char* name, int32_t value);

}  // namespace zuro::host
