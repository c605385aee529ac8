// Batches of independent affine G1 additions sharing one field inversion, as the MSM
// windows use them to fill their buckets.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "curve/g1.h"

namespace zuro {

// Add the point at `second` into the point at `first`. In a first pass, kCopyPoint as
// `second` means: take the point at `first` unchanged.
struct BatchAddPair {
  uint32_t first;
  uint32_t second;
};

inline constexpr uint32_t kCopyPoint = 0xFFFFFFFF;

// First pass: appends one point to `points` per pair, in pair order: bases[first] +
// bases[second], or bases[first] alone for a copy. `scratch` is working space (left empty).
void batch_add_write(std::span<const G1Affine> bases, std::span<const BatchAddPair> pairs,
                     std::vector<G1Affine>& points, std::vector<G1Affine>& scratch);

// Later passes: points[first] := points[first] + points[second] for every pair; points[second]
// is left as scratch. No point may take part in two pairs of one call.
void batch_add_in_place(std::span<G1Affine> points, std::span<const BatchAddPair> pairs);

}  // namespace zuro
