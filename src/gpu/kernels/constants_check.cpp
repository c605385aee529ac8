// The device constants are written out as 32-bit limbs; the host field code derives its own
// from the modulus. Compiling this file on the CPU checks that the two agree.
#include "gpu/kernels/bls12_377_constants.h"

#ifndef __CUDACC__

#include "field/fq.h"
#include "field/fr.h"

namespace {

template <std::size_t N, std::size_t M>
constexpr bool same_limbs(const uint32_t (&limbs32)[N], const zuro::BigInt<M>& limbs64) {
  static_assert(N == 2 * M);
  for (std::size_t i = 0; i < M; ++i)
    if ((uint64_t{limbs32[2 * i + 1]} << 32 | limbs32[2 * i]) != limbs64[i]) return false;
  return true;
}

using zuro::FqConfig;
using zuro::FrConfig;
namespace mont = zuro::mont;

static_assert(same_limbs(device::BLS12_377_r, FrConfig::kModulus));
static_assert(same_limbs(device::BLS12_377_rone, mont::kR<FrConfig>));
static_assert(same_limbs(device::BLS12_377_rRR, mont::kR2<FrConfig>));
static_assert(device::BLS12_377_m0 == static_cast<uint32_t>(mont::kInv<FrConfig>));
static_assert(same_limbs(device::BLS12_377_P, FqConfig::kModulus));
static_assert(same_limbs(device::BLS12_377_one, mont::kR<FqConfig>));
static_assert(same_limbs(device::BLS12_377_RR, mont::kR2<FqConfig>));
static_assert(device::BLS12_377_M0 == static_cast<uint32_t>(mont::kInv<FqConfig>));

}  // namespace

#endif
