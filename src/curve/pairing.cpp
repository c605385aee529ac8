#include "curve/pairing.h"

#include "base/invariant_stop.h"

namespace zuro {
namespace {

Fq12 pairing_of_affine(const G1Affine& p, const G2Affine& q) {
  const Fq12 f = miller_loop(g1_prepare(p), g2_prepare(q));
  // Never zero: the loop starts at one and multiplies by non-zero line values only.
  const std::optional<Fq12> e = final_exponentiation(f);
  if (!e) stop_on_broken_invariant(kUnwrapNoneMessage);
  return *e;
}

}  // namespace

Fq12 pairing(const G1Projective& p, const G2Affine& q) { return pairing_of_affine(g1_to_affine(p), q); }

Fq12 pairing(const G1Affine& p, const G2Projective& q) { return pairing_of_affine(p, g2_to_affine(q)); }

}  // namespace zuro
