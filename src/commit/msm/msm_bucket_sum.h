// The last step of an MSM window: the buckets' sum, each bucket weighted by its digit.
#pragma once

#include <span>

#include "curve/g1.h"

namespace zuro {

// sum over b of (b + 1) * *buckets[b]; a null bucket or one at infinity adds nothing.
// Takes the eight-lane path where it is built and there are enough buckets to fill it.
G1Projective bucket_sum(std::span<const G1Affine* const> buckets);

// The same sum as one running sum from the top bucket down, one point at a time.
G1Projective bucket_sum_scalar(std::span<const G1Affine* const> buckets);

// The same sum with the buckets cut into eight contiguous segments, one per field lane, for
// any bucket count; false where the lanes are not built (then `out` is left alone).
bool bucket_sum_lanes(std::span<const G1Affine* const> buckets, G1Projective& out);

}  // namespace zuro
