#include "base/terminal_colour.h"

#include <cstdlib>
#include <cstring>

namespace zuro {

bool colour_enabled(const ColourEnvironment& environment) {
  if (environment.clicolor_force != nullptr && std::strcmp(environment.clicolor_force, "0") != 0) return true;
  if (environment.no_color != nullptr) return false;
  if (environment.clicolor != nullptr && std::strcmp(environment.clicolor, "0") == 0) return false;
  return environment.stdout_is_terminal;
}

ColourEnvironment current_colour_environment() {
  return {std::getenv("CLICOLOR"), std::getenv("NO_COLOR"), std::getenv("CLICOLOR_FORCE"), stdout_is_terminal()};
}

std::string dimmed(std::string_view text, bool colour) {
  if (!colour) return std::string(text);
  std::string out = "\x1b[2m";
  out += text;
  out += "\x1b[0m";
  return out;
}

}  // namespace zuro
