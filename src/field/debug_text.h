// Writing texts as quoted literals inside debug output, so that a message containing
// quotes or line breaks cannot be mistaken for the structure around it.
#pragma once

#include <string>
#include <string_view>

namespace zuro {

// Appends text between double quotes, escaping quotes, backslashes and control characters.
void append_quoted(std::string_view text, std::string& out);

}  // namespace zuro
