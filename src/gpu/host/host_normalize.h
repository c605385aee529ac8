// Extended Jacobian points to affine form on the host, in constant time: the start-up
// normalisation of the table of multiples. Points at infinity (ZZZ = 0) become (0, 0).
#pragma once

#include <cstddef>

#include "gpu/host/host_point_layouts.h"

namespace zuro::gpu {

// An affine point with the bytes of the device `affine_t`; (0, 0) stands for infinity.
struct host_affine_t {
  host_fp_t x, y;
};

static_assert(sizeof(host_affine_t) == 96);

// out[i] = the affine form of in[i], one inversion per point: 1 / ZZZ gives both denominators,
// since ZZ^3 = ZZZ^2. ZZZ below q.
void xyzz_to_affine_each(const host_xyzz_t* in, host_affine_t* out, std::size_t count);

// The same bytes with one inversion for all `count` points: the product of the ZZZ values
// (1 in place of infinity) is inverted once and each inverse taken out of it with two products.
// out must not overlap in: it holds the running products until each point is written.
void xyzz_to_affine_batch(const host_xyzz_t* in, host_affine_t* out, std::size_t count);

}  // namespace zuro::gpu
