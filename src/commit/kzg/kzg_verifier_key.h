// What a verifier needs to check KZG10 openings: the G1 generator g, gamma_g for the
// blinding term, and h, beta_h in G2 with their Miller-loop preparations. Invariant: the
// prepared forms are g2_prepare(h) and g2_prepare(beta_h); the check runs on them.
#pragma once

#include "curve/g1.h"
#include "curve/g2.h"
#include "curve/g2_prepared.h"

namespace zuro {

struct KZGVerifierKey {
  G1Affine g;
  G1Affine gamma_g;
  G2Affine h;
  G2Affine beta_h;
  G2Prepared prepared_h;
  G2Prepared prepared_beta_h;
};

}  // namespace zuro
