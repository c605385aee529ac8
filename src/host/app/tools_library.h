// The pool library this program is linked with (libtools.so, found next to the program).
#pragma once

#include "host/library/pool_library.h"

namespace zuro::host {

PoolLibrary tools_library();

}  // namespace zuro::host
