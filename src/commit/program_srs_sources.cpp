#include "commit/program_srs_sources.h"

#include "commit/builtin_parameter_buffer.h"
#include "commit/program_parameter_loaders.h"

namespace zuro {

namespace {

constexpr const char* kPowersFailure = "Failed to load powers of beta in universal SRS";
constexpr const char* kGammaFailure = "Failed to load powers of beta wrt gamma * G in universal SRS";
constexpr const char* kNegativeFailure = "Failed to load negative powers of beta in universal SRS";

}  // namespace

// Each buffer lives for the whole process and is filled on its first use.
std::span<const uint8_t> builtin_powers_of_beta_g() {
  static BuiltinParameterBuffer buffer(embedded_powers_of_beta_g_loader(), kPowersFailure);
  return buffer.bytes();
}
std::span<const uint8_t> builtin_shifted_powers_of_beta_g() {
  static BuiltinParameterBuffer buffer(embedded_shifted_powers_of_beta_g_loader(), kPowersFailure);
  return buffer.bytes();
}
std::span<const uint8_t> builtin_powers_of_beta_times_gamma_g() {
  static BuiltinParameterBuffer buffer(embedded_powers_of_beta_times_gamma_g_loader(), kGammaFailure);
  return buffer.bytes();
}
std::span<const uint8_t> builtin_negative_powers_of_beta_h() {
  static BuiltinParameterBuffer buffer(embedded_negative_powers_of_beta_h_loader(), kNegativeFailure);
  return buffer.bytes();
}
std::span<const uint8_t> builtin_beta_h() {
  static BuiltinParameterBuffer buffer(embedded_beta_h_loader(), kNegativeFailure);
  return buffer.bytes();
}

std::shared_ptr<const SrsSources> program_srs_sources() {
  static const std::shared_ptr<const SrsSources> sources = [] {
    auto s = std::make_shared<SrsSources>();
    s->powers_of_beta_g = builtin_powers_of_beta_g;
    s->shifted_powers_of_beta_g = builtin_shifted_powers_of_beta_g;
    s->powers_of_beta_times_gamma_g = builtin_powers_of_beta_times_gamma_g;
    s->negative_powers_of_beta_h = builtin_negative_powers_of_beta_h;
    s->beta_h = builtin_beta_h;
    s->powers_files = powers_file_loaders();
    s->shifted_powers_files = shifted_powers_file_loaders();
    return std::shared_ptr<const SrsSources>(std::move(s));
  }();
  return sources;
}

}  // namespace zuro
