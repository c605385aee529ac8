// The scalar field on the device: eight 32-bit limbs, the same bytes as the host `Fr`.
#pragma once

#include "gpu/kernels/bls12_377_constants.h"
#include "gpu/kernels/mont_t.h"

#ifndef __CUDACC__
#include "field/fr.h"
#endif

struct fr_params {
  static constexpr std::size_t kLimbs = 8;
  static constexpr uint32_t kM0 = device::BLS12_377_m0;
  __device__ static uint32_t modulus(std::size_t i) { return device::BLS12_377_r[i]; }
  __device__ static const uint32_t (&one_limbs())[8] { return device::BLS12_377_rone; }
  __device__ static const uint32_t (&rr_limbs())[8] { return device::BLS12_377_rRR; }
#ifndef __CUDACC__
  using HostField = zuro::Fr;
  static void host_add(zuro::Fr& a, const zuro::Fr& b) { zuro::fr_add_assign(a, b); }
  static void host_sub(zuro::Fr& a, const zuro::Fr& b) { zuro::fr_sub_assign(a, b); }
  static void host_mul(zuro::Fr& a, const zuro::Fr& b) { zuro::fr_mul_in_place(a, b); }
  static void host_square(zuro::Fr& a) { zuro::fr_square_in_place(a); }
#endif
};

using fr_t = mont_t<fr_params>;
static_assert(sizeof(fr_t) == 32);

#ifndef __CUDACC__
static_assert(sizeof(fr_t) == sizeof(zuro::Fr));
#endif
