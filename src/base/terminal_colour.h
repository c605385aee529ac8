// Whether the parameter warning colours its text, decided from the environment as the
// usual command-line conventions have it.
#pragma once

#include <string>
#include <string_view>

namespace zuro {

// The inputs of the decision: the environment values (null when unset) and whether standard
// output is a terminal.
struct ColourEnvironment {
  const char* clicolor = nullptr;
  const char* no_color = nullptr;
  const char* clicolor_force = nullptr;
  bool stdout_is_terminal = false;
};

// On when CLICOLOR_FORCE is set to anything but "0"; else off when NO_COLOR is set; else off
// when CLICOLOR is "0"; else on exactly when standard output is a terminal.
bool colour_enabled(const ColourEnvironment& environment);

// Whether standard output is a terminal (asked of the operating system).
bool stdout_is_terminal();

// The current process's environment and terminal.
ColourEnvironment current_colour_environment();

// text with the faint attribute (SGR 2, reset after it) when colour is on, else text itself.
std::string dimmed(std::string_view text, bool colour);

}  // namespace zuro
