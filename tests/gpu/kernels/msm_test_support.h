// Helpers of the MSM kernel tests: a launcher that runs a kernel on the CPU layer, and the
// conversions between the device point types and the curve code's points, which serves as
// the reference.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "curve/g1.h"
#include "gpu/cpu_runtime/kernel_registry.h"
#include "gpu/kernels/point_types.h"
#include "support/gmp_oracle.h"

namespace zuro::testing {

// Launches `kernel` on the CPU layer with the given configuration, as cudaLaunchKernel would.
template <class... Params, class... Args>
void launch_msm_kernel_on_cpu(void (*kernel)(Params...), dim3 grid, dim3 block, std::size_t shared_bytes,
                              Args... args) {
  static_assert(sizeof...(Params) == sizeof...(Args));
  const auto* entry = cuda_cpu::find_kernel(reinterpret_cast<const void*>(kernel));
  ASSERT_NE(entry, nullptr);
  std::tuple<Params...> values{args...};
  std::apply(
      [&](auto&... v) {
        void* pointers[] = {&v...};
        cuda_cpu::run_grid(*entry, grid, block, pointers, shared_bytes);
      },
      values);
}

inline fp_t to_fp(const Fq& a) { return fp_t::from_host(a); }
inline Fq to_fq(const fp_t& a) { return fp_t::to_host(a); }

inline affine_t to_device_affine(const G1Affine& p) {
  return p.infinity ? affine_t{fp_t::zero(), fp_t::zero()} : affine_t{to_fp(p.x), to_fp(p.y)};
}

inline affine_inf_t to_device_affine_inf(const G1Affine& p) {
  affine_inf_t out{};
  out.x = to_fp(p.x);
  out.y = to_fp(p.y);
  out.flags = p.infinity ? 1u : 0u;
  return out;
}

inline xyzz_t xyzz_infinity() {
  xyzz_t p{};
  return p;
}

// The representative (x·z^2, y·z^3, z^3, z^2) of a finite point.
inline xyzz_t to_xyzz(const G1Affine& p, const Fq& z) {
  if (p.infinity) return xyzz_infinity();
  const Fq zz = fq_square(z);
  const Fq zzz = fq_mul(zz, z);
  return xyzz_t{to_fp(fq_mul(p.x, zz)), to_fp(fq_mul(p.y, zzz)), to_fp(zzz), to_fp(zz)};
}

// The affine point of an xyzz point, or infinity when ZZ = ZZZ = 0. A non-zero ZZ must come
// with ZZ^3 = ZZZ^2 != 0; anything else is a broken point and fails the calling test.
inline G1Affine to_g1(const xyzz_t& p) {
  const Fq zz = to_fq(p.ZZ);
  const Fq zzz = to_fq(p.ZZZ);
  if (zz == kFqZero && zzz == kFqZero) return G1Affine{};
  EXPECT_EQ(fq_mul(fq_square(zz), zz), fq_square(zzz)) << "ZZ^3 != ZZZ^2";
  const auto zz_inv = fq_inverse(zz);
  const auto zzz_inv = fq_inverse(zzz);
  if (!zz_inv || !zzz_inv) {
    ADD_FAILURE() << "only one of ZZ and ZZZ is zero";
    return G1Affine{};
  }
  return G1Affine{fq_mul(to_fq(p.X), *zz_inv), fq_mul(to_fq(p.Y), *zzz_inv), false};
}

inline bool same_bytes(const xyzz_t& a, const xyzz_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool is_infinity(const xyzz_t& p) { return p.ZZ.is_zero() && p.ZZZ.is_zero(); }

inline G1Affine g1_add(const G1Affine& a, const G1Affine& b) {
  G1Projective s = g1_from_affine(a);
  g1_add_assign_mixed(s, b);
  return g1_to_affine(s);
}

inline G1Affine g1_times(const G1Affine& p, uint64_t k) { return g1_to_affine(g1_mul_bits(p, Uint256{{k, 0, 0, 0}})); }

// A uniformly random point of the prime-order subgroup.
inline G1Affine random_g1(std::mt19937_64& rng) {
  return g1_to_affine(g1_mul_bits(kG1Generator, random_below_modulus<FrConfig>(rng)));
}

// (0, 1), a point of order three outside the prime-order subgroup: its multiples run
// through every branch of the additions within three steps.
inline G1Affine order_three_point() { return G1Affine{kFqZero, kFqOne, false}; }

}  // namespace zuro::testing
