// The multi-scalar multiplication against two independent references over sizes and scalar
// shapes that reach every path: the small-input method, the switch at 15 bases, the window
// widths, long runs of equal digits, cancelling and coinciding points in one bucket.
#include <gtest/gtest.h>

#include "commit/msm/msm.h"
#include "commit/msm/msm_small.h"
#include "commit/msm/msm_window.h"
#include "support/msm_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

using testing::msm_by_logs;
using testing::naive_msm;
using testing::random_scalars;
using testing::shared_points;

const Uint256 kROne = [] {
  Uint256 r = kFrModulus;
  r[0] -= 1;
  return r;
}();

enum class Shape { kRandom, kZero, kAllEqual, kRMinusOneAndOne, kSmall, kTopBitOnly };

std::vector<Uint256> scalars_of(Shape shape, std::size_t n, testing::TestRng& rng) {
  std::vector<Uint256> out = random_scalars(n, rng);
  for (std::size_t i = 0; i < n; ++i) {
    switch (shape) {
      case Shape::kRandom: break;
      case Shape::kZero: out[i] = Uint256{}; break;
      case Shape::kAllEqual: out[i] = out[0]; break;
      case Shape::kRMinusOneAndOne: out[i] = i % 2 == 0 ? kROne : Uint256{{1, 0, 0, 0}}; break;
      case Shape::kSmall: out[i] = Uint256{{out[i][0] % 1000, 0, 0, 0}}; break;
      case Shape::kTopBitOnly: out[i] = Uint256{{0, 0, 0, uint64_t{1} << 60}}; break;
    }
  }
  return out;
}

struct SizeCase {
  std::size_t bases;
  std::size_t scalars;
  Shape shape;
};

const char* shape_name(Shape shape) {
  switch (shape) {
    case Shape::kRandom: return "Random";
    case Shape::kZero: return "Zero";
    case Shape::kAllEqual: return "AllEqual";
    case Shape::kRMinusOneAndOne: return "RMinusOneAndOne";
    case Shape::kSmall: return "Small";
    case Shape::kTopBitOnly: return "TopBitOnly";
  }
  return "?";
}

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.bases << " bases, " << c.scalars << " scalars, " << shape_name(c.shape);
}

class MsmAgainstReferences : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MsmAgainstReferences, MatchesNaiveSumAndDiscreteLogs) {
  testing::TestRng rng = testing::test_rng();
  const SizeCase& c = GetParam();
  const auto& known = shared_points();
  std::span<const G1Affine> bases(known.points.data(), c.bases);
  const auto scalars = scalars_of(c.shape, c.scalars, rng);
  const G1Affine got = g1_to_affine(batched_msm(bases, scalars));
  EXPECT_EQ(got, naive_msm(bases, scalars));
  EXPECT_EQ(got, msm_by_logs(std::span<const Fr>(known.logs.data(), c.bases), scalars));
  if (c.shape == Shape::kZero || c.scalars == 0) {
    EXPECT_TRUE(got.infinity);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndShapes, MsmAgainstReferences,
    ::testing::Values(
        // No scalars, on both methods (with 20 bases: c = 1, 253 windows of nothing).
        SizeCase{0, 0, Shape::kRandom}, SizeCase{20, 0, Shape::kRandom},
        // Around the switch between the methods and around the first real window width.
        SizeCase{1, 1, Shape::kRandom}, SizeCase{14, 14, Shape::kRandom}, SizeCase{15, 15, Shape::kRandom},
        SizeCase{31, 31, Shape::kRandom}, SizeCase{32, 32, Shape::kRandom}, SizeCase{33, 33, Shape::kRandom},
        SizeCase{1000, 1000, Shape::kRandom}, SizeCase{16384, 16384, Shape::kRandom},
        // Fewer scalars than bases: the extra bases add nothing. The small method also
        // ignores extra scalars.
        SizeCase{14, 5, Shape::kRandom}, SizeCase{40, 20, Shape::kRandom}, SizeCase{1000, 600, Shape::kRandom},
        SizeCase{16384, 3000, Shape::kRandom}, SizeCase{10, 0, Shape::kRandom},
        // All-zero scalars give the point at infinity by both methods.
        SizeCase{10, 10, Shape::kZero}, SizeCase{15, 15, Shape::kZero}, SizeCase{1000, 1000, Shape::kZero},
        // One long run per window: many in-place passes.
        SizeCase{15, 15, Shape::kAllEqual}, SizeCase{1000, 1000, Shape::kAllEqual},
        SizeCase{5000, 5000, Shape::kAllEqual},
        // r - 1 and 1, the largest and smallest non-zero scalars.
        SizeCase{14, 14, Shape::kRMinusOneAndOne}, SizeCase{64, 64, Shape::kRMinusOneAndOne},
        // Digits only in the lowest windows, or only in bit 252 of the top window.
        SizeCase{500, 500, Shape::kSmall}, SizeCase{20, 20, Shape::kTopBitOnly},
        SizeCase{700, 700, Shape::kTopBitOnly}),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
      return std::to_string(info.param.bases) + "Bases" + std::to_string(info.param.scalars) + "Scalars" +
             shape_name(info.param.shape);
    });

TEST(MsmSmallCases, TooManyScalarsForTheSmallMethodAreIgnored) {
  testing::TestRng rng = testing::test_rng();
  const auto& known = shared_points();
  std::span<const G1Affine> bases(known.points.data(), 10);
  const auto scalars = random_scalars(14, rng);
  EXPECT_EQ(g1_to_affine(batched_msm(bases, scalars)), naive_msm(bases, std::span(scalars).first(10)));
}

TEST(MsmSmallCases, BothMethodsAgreeOnTheSameInputs) {
  testing::TestRng rng = testing::test_rng();
  const auto& known = shared_points();
  for (std::size_t n : {1, 14, 15, 40}) {
    std::span<const G1Affine> bases(known.points.data(), n);
    const auto scalars = random_scalars(n, rng);
    EXPECT_EQ(g1_to_affine(small_input_msm(bases, scalars)), g1_to_affine(batched_msm(bases, scalars))) << n;
  }
}

// Points of one bucket: every listed point gets the same scalar, every other base scalar 0,
// so in each window they form one bucket alone.
struct BucketCase {
  const char* name;
  std::vector<int> multiples;  // the bucket's points as multiples +-k of one point P
};

TEST(MsmOneBucket, CancellingAndCoincidingPoints) {
  testing::TestRng rng = testing::test_rng();
  const G1Affine p = shared_points().points[0];
  const BucketCase cases[] = {
      {"P and -P cancel", {1, -1}},
      {"P, -P, then Q survives the cancelled pair", {1, -1, 2}},
      {"P and P double in the first pass", {1, 1}},
      {"four times P doubles again in place", {1, 1, 1, 1}},
      {"2P and -2P cancel in the second pass", {1, 1, -1, -1}},
      {"cancelled pairs meet in the second pass", {1, -1, 1, -1}},
      {"eight points mixing all cases", {1, 1, -1, 3, 3, 3, -3, 1}},
  };
  for (const auto& c : cases) {
    std::vector<G1Affine> bases;
    for (int k : c.multiples) {
      G1Affine m = g1_to_affine(g1_mul_bits(p, Uint256{{static_cast<uint64_t>(k < 0 ? -k : k), 0, 0, 0}}));
      bases.push_back(k < 0 ? g1_affine_neg(m) : m);
    }
    const std::size_t listed = bases.size();
    for (std::size_t i = 1; bases.size() < 40; ++i) bases.push_back(shared_points().points[i]);
    std::vector<Uint256> scalars(bases.size());
    const Uint256 s = random_scalars(1, rng)[0];
    for (std::size_t i = 0; i < listed; ++i) scalars[i] = s;
    EXPECT_EQ(g1_to_affine(batched_msm(bases, scalars)), naive_msm(bases, scalars)) << c.name;
  }
}

TEST(MsmOneBucket, RMinusOneAndOneOnOnePointCancel) {
  std::vector<G1Affine> bases(shared_points().points.begin(), shared_points().points.begin() + 20);
  bases[1] = bases[0];
  std::vector<Uint256> scalars(20);
  scalars[0] = kROne;
  scalars[1] = Uint256{{1, 0, 0, 0}};
  EXPECT_TRUE(batched_msm(bases, scalars).is_zero());
  EXPECT_TRUE(batched_msm(std::span(bases).first(14), std::span(scalars).first(14)).is_zero());
}

TEST(MsmThreads, SameResultOnEveryPoolSize) {
  testing::TestRng rng = testing::test_rng();
  const auto& known = shared_points();
  std::span<const G1Affine> bases(known.points.data(), 3000);
  const auto scalars = random_scalars(3000, rng);
  const G1Affine expected = msm_by_logs(std::span<const Fr>(known.logs.data(), 3000), scalars);
  for (std::size_t threads : {1, 2, 3, 8}) {
    ThreadPool pool(threads);
    EXPECT_EQ(g1_to_affine(pool.execute([&] { return batched_msm(bases, scalars); })), expected) << threads;
  }
}

TEST(MsmDeathTest, MoreScalarsThanBasesStopsInTheWindowMethod) {
  testing::TestRng rng = testing::test_rng();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<G1Affine> bases(15, kG1Generator);
  const auto scalars = random_scalars(16, rng);
  EXPECT_DEATH(batched_msm(bases, scalars), "index out of bounds: the len is 15 but the index is 15");
}

// Only scalars that reach a base are read: zero scalars past the bases add nothing.
TEST(MsmWindowMethod, ZeroScalarsPastTheBasesAreNeverRead) {
  testing::TestRng rng = testing::test_rng();
  std::span<const G1Affine> bases(shared_points().points.data(), 15);
  auto scalars = random_scalars(15, rng);
  const G1Affine expected = naive_msm(bases, scalars);
  scalars.resize(40);
  EXPECT_EQ(g1_to_affine(batched_msm(bases, scalars)), expected);
}

TEST(MsmDeathTest, WindowWithoutBasesStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(batched_msm_window({}, {}, 0, 1), "assertion failed: !bases.is_empty\\(\\)");
}

}  // namespace
}  // namespace zuro
