#include <stdlib.h>

#include <string>

#include "host/platform/environment.h"

namespace zuro::host {

// setenv copies the text, so nothing of ours has to outlive the call.
bool set_env_int(const char* name, int32_t value) { return setenv(name, std::to_string(value).c_str(), 1) == 0; }

}  // namespace zuro::host
