// Multi-scalar multiplication on G1: the sum of s_i * B_i over affine bases and canonical
// scalars, the core of every KZG commitment. Variable time: the scalars choose buckets.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "curve/g1.h"
#include "field/fr.h"

namespace zuro {

// The sum of scalars[i] * bases[i]. Scalars are canonical integers below r (not Montgomery
// form). With 15 or more bases every scalar must have a base: a non-zero scalar beyond the
// bases stops the process. With fewer, bases and scalars are paired up to the shorter
// sequence. The windows run in parallel on the calling thread's pool.
G1Projective batched_msm(std::span<const G1Affine> bases, std::span<const Uint256> scalars);

// Each element taken out of Montgomery form, in order, on the calling thread.
std::vector<Uint256> scalars_to_bigints(std::span<const Fr> values);

}  // namespace zuro
