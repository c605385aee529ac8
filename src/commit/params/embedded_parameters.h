// The compiled-in parameter data (embedded_parameters.S): the bytes of the five compiled-in
// items and the metadata texts of all thirty items.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "commit/params/parameter_items.h"

namespace zuro {

std::span<const uint8_t> compiled_in_parameter_bytes(CompiledInParameter item);
std::string_view compiled_in_parameter_metadata(CompiledInParameter item);
std::string_view parameter_file_metadata(ParameterFile file);

}  // namespace zuro
