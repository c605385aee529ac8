// Writing texts as quoted literals inside debug output, so that a message containing
// quotes or line breaks cannot be mistaken for the structure around it.
#pragma once

#include <string>
#include <string_view>

namespace zuro {

// Appends text between double quotes, escaping quotes, backslashes and control characters.
void append_quoted(std::string_view text, std::string& out);

// The same as a new text.
inline std::string quoted(std::string_view text) {
  std::string out;
  append_quoted(text, out);
  return out;
}

// Builds one visitor for std::visit from several lambdas, as the debug and display
// writers of the error types do.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace zuro
