// The program's own SRS sources: the compiled-in items, each verified once per process,
// and the parameter files in the per-user data directory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "commit/srs/srs_sources.h"

namespace zuro {

// The five compiled-in items; a failed verification stops the process with the item's text.
std::span<const uint8_t> builtin_powers_of_beta_g();
std::span<const uint8_t> builtin_shifted_powers_of_beta_g();
std::span<const uint8_t> builtin_powers_of_beta_times_gamma_g();
std::span<const uint8_t> builtin_negative_powers_of_beta_h();
std::span<const uint8_t> builtin_beta_h();

std::shared_ptr<const SrsSources> program_srs_sources();

}  // namespace zuro
