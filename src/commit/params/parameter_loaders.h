// The loaders of the parameter items: one family with one body for the compiled-in items and
// one for the files. Each call parses the item's metadata, takes the bytes afresh and hands
// them out only when both their size and their SHA-256 match the metadata.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "commit/params/parameter_file_error.h"
#include "commit/params/parameter_items.h"

namespace zuro {

using ParameterBytes = Result<std::vector<uint8_t>, ParameterFileError>;

// A fresh copy of item after the size check, then the checksum check.
ParameterBytes load_embedded_parameters_from(std::span<const uint8_t> item, std::string_view metadata_text);

// The whole file <user_data_dir>/resources/<name>.usrs.<checksum prefix>, checked likewise. A
// file that cannot be found gets the missing-file warning on standard error and
// RemoteFetchDisabled; nothing is downloaded, written or created.
ParameterBytes read_parameter_file_from(std::string_view name, std::string_view metadata_text);

ParameterBytes load_embedded_parameters(CompiledInParameter item);
ParameterBytes read_parameter_file(ParameterFile file);

// One member of the family per item.
template <CompiledInParameter item>
ParameterBytes load_embedded_parameters() {
  return load_embedded_parameters(item);
}
template <ParameterFile file>
ParameterBytes read_parameter_file() {
  return read_parameter_file(file);
}

// The warning for a missing file: a line break, the warning sign, two spaces, the quoted
// file name, " does not exist. Downloading and storing it ", the dimmed "(in <path>)", a full
// stop and two line breaks.
std::string missing_parameter_warning(std::string_view file_name, std::string_view path_text, bool colour);

}  // namespace zuro
