// Group-law checks of G1 and G2 against known facts of BLS12-377 and against each other.
#include <gtest/gtest.h>

#include "curve/g1.h"
#include "curve/g2.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

Uint256 random_scalar(testing::TestRng& rng) {
  Uint256 k{};
  for (auto& l : k.limbs) l = rng();
  k[3] &= 0x0fffffffffffffff;
  return k;
}

template <class P>
P repeated_mixed_adds(const AffinePoint<decltype(P{}.x)>& base, int k) {
  P acc{};
  for (int i = 0; i < k; ++i) sw::add_assign_mixed(acc, base);
  return acc;
}

TEST(G1Group, GeneratorIsOnCurveWithOrderR) {
  EXPECT_TRUE(g1_is_on_curve(kG1Generator));
  EXPECT_TRUE(g1_mul_bits(kG1Generator, kFrModulus).is_zero());
  Uint256 r_minus_one = kFrModulus;
  r_minus_one[0] -= 1;
  // (r - 1) G = -G
  EXPECT_EQ(g1_to_affine(g1_mul_bits(kG1Generator, r_minus_one)), g1_affine_neg(kG1Generator));
}

TEST(G2Group, GeneratorIsOnCurveWithOrderR) {
  EXPECT_TRUE(g2_is_on_curve(G2_GENERATOR));
  EXPECT_TRUE(g2_mul_bits(G2_GENERATOR, BitIterator::plain(kFrModulus.limbs)).is_zero());
}

TEST(G1Group, SmallMultiplesAgreeAcrossFormulas) {
  for (int k : {0, 1, 2, 3, 5, 17}) {
    Uint256 scalar{{static_cast<uint64_t>(k), 0, 0, 0}};
    G1Projective by_bits = g1_mul_bits(kG1Generator, scalar);
    G1Projective by_adds = repeated_mixed_adds<G1Projective>(kG1Generator, k);
    EXPECT_EQ(g1_to_affine(by_bits), g1_to_affine(by_adds)) << k;
  }
  // p + p through the full and the mixed addition gives the same limbs as doubling.
  G1Projective p = g1_mul_bits(kG1Generator, Uint256{{12345, 0, 0, 0}});
  G1Projective doubled = p, added = p, mixed = p;
  g1_double_in_place(doubled);
  g1_add_assign(added, p);
  g1_add_assign_mixed(mixed, g1_to_affine(p));
  EXPECT_EQ(added, doubled);
  EXPECT_EQ(g1_to_affine(mixed), g1_to_affine(doubled));
}

TEST(G1Group, AdditionIsConsistentWithScalarArithmetic) {
  testing::TestRng rng = testing::test_rng();
  for (int i = 0; i < 10; ++i) {
    Uint256 a = random_scalar(rng), b = random_scalar(rng);
    Fr fa = fr_from_bytes_le_mod_order(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(a.limbs.data()), 32));
    Fr fb = fr_from_bytes_le_mod_order(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.limbs.data()), 32));
    Fr sum = fa;
    fr_add_assign(sum, fb);
    G1Projective pa = g1_mul_bits(kG1Generator, a), pb = g1_mul_bits(kG1Generator, b);
    G1Projective lhs = pa;
    g1_add_assign(lhs, pb);
    EXPECT_EQ(g1_to_affine(lhs), g1_to_affine(g1_mul_bits(kG1Generator, fr_to_uint(sum))));
    G1Projective diff = lhs;
    g1_sub_assign(diff, pb);
    EXPECT_EQ(g1_to_affine(diff), g1_to_affine(pa));
  }
}

TEST(G1Group, OppositePointsGiveZero) {
  G1Projective p = g1_mul_bits(kG1Generator, Uint256{{99, 0, 0, 0}});
  G1Projective q = p;
  g1_sub_assign(q, p);
  EXPECT_TRUE(q.is_zero());
  EXPECT_EQ(g1_to_affine(q), G1Affine{});
  G1Projective m = g1_from_affine(kG1Generator);
  g1_add_assign_mixed(m, g1_affine_neg(kG1Generator));
  EXPECT_TRUE(m.is_zero());
}

TEST(G1Group, BatchNormalizeAgreesWithToAffine) {
  testing::TestRng rng = testing::test_rng();
  std::vector<G1Projective> points;
  points.push_back(G1Projective{});
  for (int i = 0; i < 9; ++i) points.push_back(g1_mul_bits(kG1Generator, random_scalar(rng)));
  points.push_back(g1_from_affine(kG1Generator));
  points.push_back(G1Projective{kFqOne, kFqOne, kFqZero});  // a zero with other coordinates
  auto affine = g1_batch_normalize(points);
  ASSERT_EQ(affine.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(affine[i], g1_to_affine(points[i])) << i;
  EXPECT_TRUE(g1_batch_normalize({}).empty());
}

TEST(G2Group, BatchNormalizeAndGroupLaw) {
  testing::TestRng rng = testing::test_rng();
  std::vector<G2Projective> points{G2Projective{}};
  for (int i = 0; i < 5; ++i)
    points.push_back(g2_mul_bits(G2_GENERATOR, BitIterator::without_leading_zeros(random_scalar(rng).limbs)));
  auto affine = g2_batch_normalize(points);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(affine[i], g2_to_affine(points[i]));
    EXPECT_TRUE(g2_is_on_curve(affine[i]));
  }
  // 3G - G = 2G
  G2Projective three = g2_mul_bits(G2_GENERATOR, BitIterator::without_leading_zeros(Uint256{{3, 0, 0, 0}}.limbs));
  G2Projective two = g2_from_affine(G2_GENERATOR);
  g2_double_in_place(two);
  g2_sub_assign(three, g2_from_affine(G2_GENERATOR));
  EXPECT_EQ(g2_to_affine(three), g2_to_affine(two));
}

}  // namespace
}  // namespace zuro
