#include "commit/srs/universal_srs.h"

#include <string>

#include "base/invariant_stop.h"
#include "commit/srs/program_srs_sources.h"

namespace zuro {

Result<PowersRange, SrsError> PowersOfBetaGLock::powers_for_range(uint64_t start, uint64_t end) {
  std::unique_lock lock(mutex_);
  auto points = zuro::powers_for_range(powers_, start, end, *sources_);
  if (!points) return Err{std::move(points).error()};
  return PowersRange{std::move(lock), points.value()};
}

Result<std::vector<G1Affine>, SrsError> PowersOfBetaGLock::copy_powers_for_range(uint64_t start, uint64_t end) {
  auto range = powers_for_range(start, end);
  if (!range) return Err{std::move(range).error()};
  return std::vector<G1Affine>(range.value().points.begin(), range.value().points.end());
}

Result<UniversalSRS, SrsError> build_universal_srs(std::shared_ptr<const SrsSources> sources) {
  auto loaded = load_powers_of_beta_g(*sources);
  if (!loaded) return Err{std::move(loaded).error()};

  UniversalSRS srs;
  srs.powers = std::make_shared<PowersOfBetaGLock>(std::move(loaded).value(), std::move(sources));
  srs.h = G2_GENERATOR;
  srs.prepared_h = g2_prepare(srs.h);
  srs.prepared_beta_h = g2_prepare(srs.powers->beta_h());
  srs.supported_degree_bounds.assign(kSupportedDegreeBounds.begin(), kSupportedDegreeBounds.end());
  return srs;
}

Result<UniversalSRS, SrsError> build_universal_srs() { return build_universal_srs(program_srs_sources()); }

UniversalSRS load_universal_srs(std::shared_ptr<const SrsSources> sources) {
  auto built = build_universal_srs(std::move(sources));
  if (!built) {
    const std::string message = "Failed to load the universal SRS: " + debug_string(built.error());
    stop_on_broken_invariant(message.c_str());
  }
  return std::move(built).value();
}

UniversalSRS load_universal_srs() { return load_universal_srs(program_srs_sources()); }

bool init_universal_srs_cell(std::optional<UniversalSRS>& slot) {
  slot.emplace(load_universal_srs());
  return true;
}

const UniversalSRS& UniversalSrsCell::get_or_init() {
  std::call_once(once_, [this] { init_universal_srs_cell(value_); });
  return *value_;
}

}  // namespace zuro
