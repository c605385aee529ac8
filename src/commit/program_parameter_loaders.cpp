#include "commit/program_parameter_loaders.h"

namespace zuro {

namespace {

// Stands in while this build carries no parameter data.
ParameterLoader missing_item() {
  return [] {
    return Result<ParameterBytes, ParameterLoaderError>(
        Err{ParameterLoaderError{"parameter data is not part of this build", "Message(\"parameter data is not part of this build\")"}});
  };
}

}  // namespace

ParameterLoader embedded_powers_of_beta_g_loader() { return missing_item(); }
ParameterLoader embedded_shifted_powers_of_beta_g_loader() { return missing_item(); }
ParameterLoader embedded_powers_of_beta_times_gamma_g_loader() { return missing_item(); }
ParameterLoader embedded_negative_powers_of_beta_h_loader() { return missing_item(); }
ParameterLoader embedded_beta_h_loader() { return missing_item(); }

std::map<uint64_t, ParameterLoader> powers_file_loaders() { return {}; }
std::map<uint64_t, ParameterLoader> shifted_powers_file_loaders() { return {}; }

}  // namespace zuro
