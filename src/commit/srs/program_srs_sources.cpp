#include "commit/srs/program_srs_sources.h"

#include "commit/params/parameter_items.h"
#include "commit/params/parameter_loaders.h"
#include "commit/srs/builtin_parameter_buffer.h"

namespace zuro {

namespace {

constexpr char kPowersFailure[] = "Failed to load powers of beta in universal SRS";
constexpr char kGammaFailure[] = "Failed to load powers of beta wrt gamma * G in universal SRS";
constexpr char kNegativeFailure[] = "Failed to load negative powers of beta in universal SRS";

// One buffer per item, living for the whole process and filled on its first use.
template <CompiledInParameter Item, const char* FailureText>
std::span<const uint8_t> builtin_item() {
  static BuiltinParameterBuffer buffer(load_embedded_parameters<Item>, FailureText);
  return buffer.bytes();
}

}  // namespace

std::span<const uint8_t> builtin_powers_of_beta_g() {
  return builtin_item<CompiledInParameter::PowersOfBetaG, kPowersFailure>();
}
std::span<const uint8_t> builtin_shifted_powers_of_beta_g() {
  return builtin_item<CompiledInParameter::ShiftedPowersOfBetaG, kPowersFailure>();
}
std::span<const uint8_t> builtin_powers_of_beta_times_gamma_g() {
  return builtin_item<CompiledInParameter::PowersOfBetaTimesGammaG, kGammaFailure>();
}
std::span<const uint8_t> builtin_negative_powers_of_beta_h() {
  return builtin_item<CompiledInParameter::NegativePowersOfBetaH, kNegativeFailure>();
}
std::span<const uint8_t> builtin_beta_h() { return builtin_item<CompiledInParameter::BetaH, kNegativeFailure>(); }

std::shared_ptr<const SrsSources> program_srs_sources() {
  static const std::shared_ptr<const SrsSources> sources = [] {
    auto s = std::make_shared<SrsSources>();
    s->powers_of_beta_g = builtin_powers_of_beta_g;
    s->shifted_powers_of_beta_g = builtin_shifted_powers_of_beta_g;
    s->powers_of_beta_times_gamma_g = builtin_powers_of_beta_times_gamma_g;
    s->negative_powers_of_beta_h = builtin_negative_powers_of_beta_h;
    s->beta_h = builtin_beta_h;
    // Every degree that has a file, from twice the compiled-in count to the maximum.
    for (uint64_t degree = 2 * kBuiltinPowersCount; degree <= MAX_POWERS; degree *= 2) {
      if (const auto file = powers_file_of_degree(degree)) {
        s->powers_files[degree] = [file = *file] { return read_parameter_file(file); };
      }
      if (const auto file = shifted_powers_file_of_degree(degree)) {
        s->shifted_powers_files[degree] = [file = *file] { return read_parameter_file(file); };
      }
    }
    return std::shared_ptr<const SrsSources>(std::move(s));
  }();
  return sources;
}

}  // namespace zuro
