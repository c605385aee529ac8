// G1 arithmetic on the host side of the GPU backend (curve y^2 = x^3 + 1 over the base
// field, coordinates in Montgomery form): the fold of the window sums and the conversion of
// device points. The field arithmetic underneath runs in constant time; these routines branch
// on infinity and on equal points.
#pragma once

#include "gpu/host/host_point_layouts.h"

namespace zuro::gpu {

// out = (X * ZZ, Y * ZZZ, ZZ), the same point in Jacobian form; returns out.
host_jacobian_t* xyzz_to_jacobian(const host_xyzz_t* in, host_jacobian_t* out);

// acc <- acc + other. other may be acc.
void jacobian_add(host_jacobian_t* acc, const host_jacobian_t* other);

// out <- 2 * in. out may be in.
void jacobian_double(host_jacobian_t* out, const host_jacobian_t* in);

}  // namespace zuro::gpu
