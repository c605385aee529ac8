// What the universal SRS needs of a parameter item: a loader that hands over the item's
// verified bytes or says why it cannot.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "field/result.h"

namespace zuro {

// A loader's failure, known by its display text and its debug form.
struct ParameterLoaderError {
  std::string text;
  std::string debug;
};

inline std::string parameter_loader_error_text(const ParameterLoaderError& e) { return e.text; }
inline std::string parameter_loader_error_debug(const ParameterLoaderError& e) { return e.debug; }

using ParameterBytes = std::vector<uint8_t>;
using ParameterLoader = std::function<Result<ParameterBytes, ParameterLoaderError>()>;

}  // namespace zuro
