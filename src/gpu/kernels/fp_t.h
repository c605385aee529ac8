// The base field on the device: twelve 32-bit limbs, the same bytes as the host `Fq`.
#pragma once

#include "gpu/kernels/bls12_377_constants.h"
#include "gpu/kernels/mont_t.h"

#ifndef __CUDACC__
#include "field/fq.h"
#endif

struct fp_params {
  static constexpr std::size_t kLimbs = 12;
  static constexpr uint32_t kM0 = device::BLS12_377_M0;
  __device__ static uint32_t modulus(std::size_t i) { return device::BLS12_377_P[i]; }
  __device__ static const uint32_t (&one_limbs())[12] { return device::BLS12_377_one; }
  __device__ static const uint32_t (&rr_limbs())[12] { return device::BLS12_377_RR; }
#ifndef __CUDACC__
  using HostField = zuro::Fq;
  static void host_add(zuro::Fq& a, const zuro::Fq& b) { zuro::fq_add_assign(a, b); }
  static void host_sub(zuro::Fq& a, const zuro::Fq& b) { zuro::fq_sub_assign(a, b); }
  static void host_mul(zuro::Fq& a, const zuro::Fq& b) { zuro::fq_mul_assign(a, b); }
  static void host_square(zuro::Fq& a) { zuro::fq_square_in_place(a); }
#endif
};

using fp_t = mont_t<fp_params>;
static_assert(sizeof(fp_t) == 48);

#ifndef __CUDACC__
static_assert(sizeof(fp_t) == sizeof(zuro::Fq));
#endif
