#include <unistd.h>

#include "base/terminal_colour.h"

namespace zuro {

bool stdout_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace zuro
