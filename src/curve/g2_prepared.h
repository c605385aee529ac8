// G2 points prepared for the Miller loop: the coefficients of every line the loop meets,
// computed once per G2 point so that verifier keys can keep them.
#pragma once

#include <array>
#include <vector>

#include "curve/g2.h"

namespace zuro {

// (L0, L1, L2) of one line. At a G1 point P it is the sparse Fq12
// P.y L0 + (P.x L1 + L2 v) w; the line through a twist point T satisfies L0 T.y + L1 T.x + L2 = 0.
using G2LineCoeffs = std::array<Fq2, 3>;

struct G2Prepared {
  // One triple per doubling step and per addition step, in loop order: 69 for a finite
  // point, none at infinity.
  std::vector<G2LineCoeffs> line_coeffs;
  bool infinity = true;
};

// Walks the bits of the curve parameter with the running point in homogeneous projective
// coordinates (X/Z, Y/Z), recording the triple of each step.
G2Prepared g2_prepare_lines(const G2Affine& q);

inline G2Prepared g2_prepare(const G2Affine& q) { return g2_prepare_lines(q); }

}  // namespace zuro
