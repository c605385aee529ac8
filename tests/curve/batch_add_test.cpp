// Batched affine addition against the Jacobian mixed addition, over all its cases.
#include <gtest/gtest.h>

#include <vector>

#include "curve/batch_add.h"
#include "field/fq.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

G1Affine multiple(uint64_t k) { return g1_to_affine(g1_mul_bits(kG1Generator, Uint256{{k, 0, 0, 0}})); }

G1Affine reference_sum(const G1Affine& a, const G1Affine& b) {
  G1Projective p = g1_from_affine(a);
  g1_add_assign_mixed(p, b);
  return g1_to_affine(p);
}

// Runs one batch in the calling order of curve/batch_add.h; returns the sums left in the a's.
std::vector<G1Affine> batch_sums(std::vector<G1Affine> as, std::vector<G1Affine> bs, Fq* acc_out = nullptr) {
  Fq acc = kFqOne;
  for (std::size_t k = 0; k < as.size(); ++k) g1_batch_add_accumulate(as[k], bs[k], kFqHalf, acc);
  if (acc_out) *acc_out = acc;
  Fq inv = *fq_inverse(acc);
  for (std::size_t k = as.size(); k-- > 0;) g1_batch_add_finish(as[k], bs[k], inv);
  return as;
}

TEST(BatchedAffineAddition, HalfIsOneHalf) {
  Fq two = fq_from_u64(2);
  EXPECT_EQ(fq_mul(two, kFqHalf), kFqOne);
}

TEST(BatchedAffineAddition, MixedBatchMatchesMixedAddition) {
  const G1Affine p = multiple(5), q = multiple(11), s = multiple(23);
  const G1Affine inf{};
  // Pairs: chord, doubling, opposite, infinity on either side or both, another chord.
  std::vector<G1Affine> as{p, q, s, inf, p, inf, q};
  std::vector<G1Affine> bs{q, q, g1_affine_neg(s), s, inf, inf, s};
  auto sums = batch_sums(as, bs);
  for (std::size_t k = 0; k < as.size(); ++k) {
    G1Affine expected = reference_sum(as[k], bs[k]);
    EXPECT_EQ(sums[k].infinity, expected.infinity) << k;
    if (!expected.infinity) {
      EXPECT_EQ(sums[k], expected) << k;
    }
  }
  // a at infinity takes b exactly; opposite points keep b's entry coordinates under the flag.
  EXPECT_EQ(sums[3], s);
  EXPECT_EQ(sums[2].x, s.x);
  EXPECT_EQ(sums[2].y, g1_affine_neg(s).y);
  EXPECT_TRUE(sums[2].infinity);
}

TEST(BatchedAffineAddition, PairsThatAddNoDenominatorLeaveAccAtOne) {
  const G1Affine p = multiple(3);
  Fq acc;
  auto sums = batch_sums({p, G1Affine{}}, {g1_affine_neg(p), p}, &acc);
  EXPECT_EQ(acc, kFqOne);
  EXPECT_TRUE(sums[0].infinity);
  EXPECT_EQ(sums[1], p);
  Fq empty_acc;
  EXPECT_TRUE(batch_sums({}, {}, &empty_acc).empty());
  EXPECT_EQ(empty_acc, kFqOne);
}

TEST(BatchedAffineAddition, DoublingAPointWithZeroYGivesInfinity) {
  // (q - 1, 0) lies on y^2 = x^3 + 1 and has order two; doubling it must not poison the
  // shared inversion of the batch.
  const G1Affine two_torsion{fq_neg(kFqOne), kFqZero, false};
  ASSERT_TRUE(g1_is_on_curve(two_torsion));
  const G1Affine p = multiple(7), q = multiple(9);
  auto sums = batch_sums({p, two_torsion}, {q, two_torsion});
  EXPECT_EQ(sums[0], reference_sum(p, q));
  EXPECT_TRUE(sums[1].infinity);
}

TEST(BatchedAffineAddition, ResultDoesNotDependOnBatchSplit) {
  testing::TestRng rng = testing::test_rng();
  std::vector<G1Affine> as, bs;
  for (int i = 0; i < 40; ++i) {
    as.push_back(multiple(rng() % 1000 + 1));
    bs.push_back(i % 7 == 0 ? as.back() : multiple(rng() % 1000 + 1));
  }
  auto whole = batch_sums(as, bs);
  std::vector<G1Affine> split;
  for (std::size_t start = 0; start < as.size(); start += 13) {
    std::size_t end = std::min(as.size(), start + 13);
    auto part = batch_sums({as.begin() + start, as.begin() + end}, {bs.begin() + start, bs.begin() + end});
    split.insert(split.end(), part.begin(), part.end());
  }
  EXPECT_EQ(whole, split);
  for (std::size_t k = 0; k < as.size(); ++k) EXPECT_EQ(whole[k], reference_sum(as[k], bs[k]));
}

}  // namespace
}  // namespace zuro
