// The commitment key in Lagrange form over a radix-2 domain: point i is L_i(beta) G for the
// Lagrange polynomial L_i of the domain's point root^i, so committing to evaluations is one
// multi-scalar multiplication with no transform.
#pragma once

#include "commit/domain/evaluation_domain.h"
#include "commit/kzg/g1_affine_points.h"

namespace zuro {

struct LagrangeBasis {
  // One point per domain point; their count is the basis size.
  G1AffinePoints lagrange_points;
  // gamma beta^i G, multiplied by the blinding polynomial's coefficient i in a hiding
  // commitment; empty when no commitment hides.
  G1AffinePoints gamma_powers;
  EvaluationDomain domain;
};

}  // namespace zuro
