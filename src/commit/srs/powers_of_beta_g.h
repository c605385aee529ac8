// The growable part of the universal SRS: the G1 powers of beta held in a normal range
// growing up from index 0 and a shifted range growing down from the top index, with the
// maps and beta H that come with them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "base/result.h"
#include "commit/srs/srs_error.h"
#include "commit/srs/srs_sources.h"
#include "curve/g1.h"
#include "curve/g2.h"

namespace zuro {

struct PowersOfBetaG {
  // Element i is beta^i G; the length is a power of two.
  std::vector<G1Affine> powers_of_beta_g;
  // Element j is the power with index max_powers - len + j; emptied for good once the
  // normal powers hold them all.
  std::vector<G1Affine> shifted_powers_of_beta_g;
  std::shared_ptr<const std::map<uint64_t, G1Affine>> powers_of_beta_times_gamma_g;
  std::shared_ptr<const std::map<uint64_t, G2Affine>> negative_powers_of_beta_h;
  G2Affine beta_h;
};

// Parses a fresh copy from the compiled-in items; each powers vector must hold exactly the
// compiled-in count.
Result<PowersOfBetaG, SrsError> load_powers_of_beta_g(const SrsSources& sources);

// The powers with indices start .. end-1 in index order, loading parameter files to grow
// either range when they are not held. The view stays valid while the caller keeps its
// exclusive access and makes no further call.
Result<std::span<const G1Affine>, SrsError> powers_for_range(PowersOfBetaG& powers, uint64_t start, uint64_t end,
                                                             const SrsSources& sources);

// Grows the normal powers to next_power_of_two(end) elements, one powers file per doubling.
Result<void, SrsError> extend_powers_up_to(std::vector<G1Affine>& powers_of_beta_g, uint64_t end,
                                           const SrsSources& sources);

// Grows the shifted powers down so that they start at or below start, one shifted file per
// doubling, largest degree first.
Result<void, SrsError> extend_shifted_powers_down_to(std::vector<G1Affine>& shifted_powers_of_beta_g, uint64_t start,
                                                     const SrsSources& sources);

}  // namespace zuro
