// The Miller loop of the optimal ate pairing over the bits of the curve parameter x.
#pragma once

#include "curve/g1.h"
#include "curve/g2_prepared.h"
#include "field/fq12.h"

namespace zuro {

// A G1 point needs no preparation: the loop reads its affine coordinates.
using G1Prepared = G1Affine;
inline G1Prepared g1_prepare(const G1Affine& p) { return p; }

// f_{x,Q}(P) from the prepared lines of Q, one for P or Q at infinity. x is positive, so no
// conjugation at the end. A prepared list too short for the loop stops the process.
Fq12 miller_loop(const G1Prepared& p, const G2Prepared& q);

}  // namespace zuro
