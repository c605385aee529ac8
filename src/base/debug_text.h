// Writing texts as quoted literals inside debug output, so that a message containing
// quotes or line breaks cannot be mistaken for the structure around it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace zuro {

// Appends text between double quotes, escaping quotes, backslashes and control characters.
void append_quoted(std::string_view text, std::string& out);

// The same as a new text.
inline std::string quoted(std::string_view text) {
  std::string out;
  append_quoted(text, out);
  return out;
}

// Builds one visitor for std::visit from several lambdas.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The text of whichever alternative `value` holds, from one writer per alternative, as the
// display and debug writers of the error types build them. A writer may return a literal;
// an alternative without a writer does not compile.
template <class Variant, class... Writers>
std::string visit_text(const Variant& value, Writers... writers) {
  const Overloaded write{std::move(writers)...};
  return std::visit([&](const auto& alternative) -> std::string { return write(alternative); }, value);
}

}  // namespace zuro
