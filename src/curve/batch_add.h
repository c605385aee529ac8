// Adding many independent pairs of affine G1 points with one shared field inversion
// (Montgomery's trick). Calling order for pairs (a_k, b_k):
//   acc = one; for k = 0..n-1: g1_batch_add_accumulate(a_k, b_k, half, acc);
//   inv = fq_inverse(acc); for k = n-1..0: g1_batch_add_finish(a_k, b_k, inv);
// afterwards each a_k holds a_k + b_k and b_k is scratch. Variable time: equal points, inverse
// points and infinity take their own branches.
#pragma once

#include "curve/g1.h"

namespace zuro {

// 1/2 in Fq, the factor that lets the doubling case share the chord formulas.
inline constexpr Fq kFqHalf = mont::from_hex<FqConfig>(
    "0x00d71d230be28875631d82e03650a49d8d116cf9807a89c78f79b117dd04a4000b85aea2180000004284600000000001");

void g1_batch_add_accumulate(G1Affine& a, G1Affine& b, const Fq& half, Fq& acc);
void g1_batch_add_finish(G1Affine& a, const G1Affine& b, Fq& inv);

}  // namespace zuro
