// The loaders of the program's parameter items, as the universal SRS consumes them.
#pragma once

#include <cstdint>
#include <map>

#include "commit/parameter_loader.h"

namespace zuro {

ParameterLoader embedded_powers_of_beta_g_loader();
ParameterLoader embedded_shifted_powers_of_beta_g_loader();
ParameterLoader embedded_powers_of_beta_times_gamma_g_loader();
ParameterLoader embedded_negative_powers_of_beta_h_loader();
ParameterLoader embedded_beta_h_loader();

// By degree: "powers-of-beta-N" for 2^16..2^28, "shifted-powers-of-beta-N" for 2^16..2^27.
std::map<uint64_t, ParameterLoader> powers_file_loaders();
std::map<uint64_t, ParameterLoader> shifted_powers_file_loaders();

}  // namespace zuro
