// The fold of a nonce's 23 window sums against the curve code: sum over j of 2^(11·j)·S_j,
// with window sums in random extended Jacobian representations and at infinity.
#include "gpu/backend/window_fold.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "curve/g1.h"
#include "gpu/kernels/msm_test_support.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

using Sums = std::array<G1Affine, 23>;  // infinity where a window sum is zero

// 2^(11·j) as a 256-bit scalar (j <= 22, so at most 2^242).
Uint256 window_weight(unsigned j) {
  Uint256 w{};
  w.limbs[(11 * j) / 64] = uint64_t{1} << ((11 * j) % 64);
  return w;
}

G1Affine reference_fold(const Sums& sums) {
  G1Projective total = g1_zero();
  for (unsigned j = 0; j < 23; ++j)
    if (!sums[j].infinity) g1_add_assign(total, g1_mul_bits(sums[j], window_weight(j)));
  return g1_to_affine(total);
}

// The fold of the sums, each in a random representation, into an output full of `poison`.
G1Projective device_fold(const Sums& sums, std::mt19937_64& rng, uint8_t poison) {
  std::array<xyzz_t, 23> xyzz;
  for (unsigned j = 0; j < 23; ++j) xyzz[j] = to_xyzz(sums[j], random_fq(rng));
  gpu::host_jacobian_t out;
  std::memset(&out, poison, sizeof out);
  gpu::fold_window_sums(reinterpret_cast<const gpu::host_xyzz_t*>(xyzz.data()), &out);
  G1Projective p;
  std::memcpy(static_cast<void*>(&p), &out, sizeof p);
  return p;
}

bool same_affine(const G1Affine& a, const G1Affine& b) {
  if (a.infinity || b.infinity) return a.infinity == b.infinity;
  return a.x == b.x && a.y == b.y;
}

TEST(WindowFold, EqualsTheWeightedSumOfTheWindows) {
  auto rng = test_rng();
  const G1Affine p = random_g1(rng);
  Sums all_random;
  for (auto& s : all_random) s = random_g1(rng);
  Sums only_first{}, only_last{}, equal{}, gaps{};
  only_first[0] = p;
  only_last[22] = p;
  for (unsigned j = 0; j < 23; ++j) {
    equal[j] = p;
    if (j % 3 == 1) gaps[j] = random_g1(rng);
  }
  // S_1 = P and S_0 = -2^11·P cancel: the accumulator meets its own negation at the end.
  Sums cancelling{};
  cancelling[1] = p;
  cancelling[0] = g1_affine_neg(g1_to_affine(g1_mul_bits(p, window_weight(1))));
  // S_1 = P and S_0 = 2^11·P: the last addition meets an equal point and doubles.
  Sums doubling{};
  doubling[1] = p;
  doubling[0] = g1_to_affine(g1_mul_bits(p, window_weight(1)));

  const std::pair<const char*, Sums> cases[] = {{"all random", all_random},
                                                {"only window 0", only_first},
                                                {"only window 22", only_last},
                                                {"all equal", equal},
                                                {"gaps", gaps},
                                                {"cancelling", cancelling},
                                                {"doubling", doubling}};
  for (const auto& [name, sums] : cases) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(same_affine(g1_to_affine(device_fold(sums, rng, 0x5a)), reference_fold(sums)));
  }
  const G1Affine expected_zero = reference_fold(cancelling);
  EXPECT_TRUE(expected_zero.infinity);
}

// All windows at infinity give the all-zero point whatever the output held: the fold reads
// nothing of it.
TEST(WindowFold, AllWindowsAtInfinityGiveTheZeroPoint) {
  auto rng = test_rng();
  for (uint8_t poison : {0x00, 0xff, 0x5a}) {
    const G1Projective p = device_fold(Sums{}, rng, poison);
    EXPECT_TRUE(p.x == Fq{} && p.y == Fq{} && p.z == Fq{}) << int{poison};
  }
}

}  // namespace
}  // namespace zuro::testing
