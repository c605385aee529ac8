// Host views of the base-field element and of the two G1 point forms the host arithmetic
// handles. They have the bytes of the device types (`fp_t`, `xyzz_t`) and of the curve's
// `G1Projective`, which the backend casts to these views; they are plain words here so that
// the host arithmetic builds without the field library (also beside the nvcc sources).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zuro::gpu {

// Six words, least significant first, Montgomery form (x * 2^384 mod q).
struct host_fp_t {
  uint64_t words[6];
};

// (X / ZZ, Y / ZZZ) with ZZ^3 = ZZZ^2; ZZ = ZZZ = 0 is the point at infinity.
struct host_xyzz_t {
  host_fp_t X, Y, ZZZ, ZZ;
};

// Jacobian (X / Z^2, Y / Z^3); Z = 0 is the point at infinity whatever X and Y hold.
struct host_jacobian_t {
  host_fp_t X, Y, Z;
};

static_assert(sizeof(host_fp_t) == 48);
static_assert(sizeof(host_xyzz_t) == 192 && offsetof(host_xyzz_t, X) == 0 && offsetof(host_xyzz_t, Y) == 48 &&
              offsetof(host_xyzz_t, ZZZ) == 96 && offsetof(host_xyzz_t, ZZ) == 144);
static_assert(sizeof(host_jacobian_t) == 144 && offsetof(host_jacobian_t, X) == 0 &&
              offsetof(host_jacobian_t, Y) == 48 && offsetof(host_jacobian_t, Z) == 96);

}  // namespace zuro::gpu
