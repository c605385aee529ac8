// The optimal ate pairing of BLS12-377, in the two argument forms the commitment check uses.
// The value is the cube of the usual reduced pairing (see final_exponentiation.h).
#pragma once

#include "curve/final_exponentiation.h"
#include "curve/g1.h"
#include "curve/g2.h"
#include "curve/g2_prepared.h"
#include "curve/miller_loop.h"
#include "field/fq12.h"

namespace zuro {

// Both prepare the G2 point afresh; one when either point is at infinity.
Fq12 pairing(const G1Projective& p, const G2Affine& q);
Fq12 pairing(const G1Affine& p, const G2Projective& q);

}  // namespace zuro
