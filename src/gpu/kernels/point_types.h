// G1 points of the device (curve y^2 = x^3 + 1 over the base field), coordinates in Montgomery
// form. The addition formulas that work on them are in xyzz_arith.h.
#pragma once

#include "gpu/kernels/fp_t.h"

// Extended Jacobian point: x = X / ZZ, y = Y / ZZZ with ZZ^3 = ZZZ^2; ZZ = ZZZ = 0 is the
// point at infinity (X and Y then mean nothing).
struct xyzz_t {
  fp_t X, Y, ZZZ, ZZ;

  // Affine point; (0, 0) stands for infinity (the real points with x = 0 have y = ±1).
  struct affine_t {
    fp_t x, y;
  };

  // The device copy of a host `G1Affine`: bit 0 of `flags` set means infinity; the rest of
  // the flag word and the padding are ignored.
  struct affine_inf_t {
    fp_t x, y;
    uint32_t flags;
    uint32_t padding[3];
  };
};

using affine_t = xyzz_t::affine_t;
using affine_inf_t = xyzz_t::affine_inf_t;

static_assert(sizeof(xyzz_t) == 192);
static_assert(offsetof(xyzz_t, X) == 0 && offsetof(xyzz_t, Y) == 48 && offsetof(xyzz_t, ZZZ) == 96 &&
              offsetof(xyzz_t, ZZ) == 144);
static_assert(sizeof(affine_t) == 96);
static_assert(sizeof(affine_inf_t) == 112 && offsetof(affine_inf_t, flags) == 96);
