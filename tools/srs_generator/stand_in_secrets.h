// The public secrets of the stand-in reference string. Anyone can forge proofs against an SRS
// whose secrets are known, which is exactly what makes it useful as a test oracle.
#pragma once

#include <string_view>

#include "field/fr.h"

namespace zuro::srsgen {

inline constexpr std::string_view kBetaSeed = "zuro stand-in srs beta";
inline constexpr std::string_view kGammaSeed = "zuro stand-in srs gamma";

// SHA-256 of the seed text, read as a little-endian integer and reduced mod r.
Fr secret_from_seed(std::string_view seed);

}  // namespace zuro::srsgen
