// The pieces of the bucket method on their own: window widths, digits, the bucket order,
// the two kinds of batched additions and one window's sum.
#include <gtest/gtest.h>

#include <algorithm>

#include "commit/msm/bucket_entry.h"
#include "commit/msm/msm.h"
#include "commit/msm/msm_batch_add.h"
#include "commit/msm/msm_window.h"
#include "support/msm_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

using testing::from_mpz;
using testing::naive_msm;
using testing::random_scalars;
using testing::shared_points;
using testing::to_mpz;

TEST(MsmWindowWidth, TableOfWidthsAndWindowCounts) {
  struct Row {
    uint64_t first, last, c, windows;
  };
  const Row rows[] = {{32, 32, 5, 51},          {33, 128, 6, 43},         {129, 256, 7, 37},
                      {257, 1024, 8, 32},       {1025, 2048, 9, 29},      {2049, 8192, 10, 26},
                      {8193, 16384, 11, 23},    {16385, 32768, 12, 22},   {32769, 131072, 13, 20},
                      {131073, 262144, 14, 19}, {262145, 1048576, 15, 17}};
  for (const Row& row : rows) {
    for (uint64_t n : {row.first, row.last}) {
      EXPECT_EQ(msm_window_width(n), row.c) << n;
      EXPECT_EQ(msm_window_count(msm_window_width(n)), row.windows) << n;
    }
  }
  for (uint64_t n : {0, 1, 15, 31}) {
    EXPECT_EQ(msm_window_width(n), 1u) << n;
  }
  EXPECT_EQ(msm_window_count(1), 253u);
  EXPECT_EQ(window_size_estimate(0), 0u);
  EXPECT_EQ(window_size_estimate(1), 0u);
  EXPECT_EQ(window_size_estimate(~uint64_t{0}), 44u);  // 64 * 69 / 100
}

TEST(MsmWindowWidth, BatchFlushCountsBases) {
  EXPECT_EQ(msm_batch_flush_threshold(16384), 150u);
  EXPECT_EQ(msm_batch_flush_threshold(499999), 150u);
  EXPECT_EQ(msm_batch_flush_threshold(500000), 1500u);
}

TEST(MsmDigits, WindowDigitsMatchShiftsOfGmp) {
  testing::TestRng rng = testing::test_rng();
  auto scalars = random_scalars(8, rng);
  scalars.push_back(Uint256{{~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}}});
  scalars.push_back(Uint256{});
  std::vector<BucketEntry> entries(scalars.size());
  for (uint64_t c : {1, 5, 11, 15, 31}) {
    for (uint64_t w : {0, 5, 60, 63, 64, 120, 242, 250, 255, 256, 300}) {
      scalar_window_digit(scalars, w, c, entries);
      for (std::size_t i = 0; i < scalars.size(); ++i) {
        const mpz_class s = to_mpz(scalars[i]);
        const mpz_class mask = (mpz_class(1) << c) - 1;
        const uint32_t digit = static_cast<uint32_t>(mpz_class((s >> w) & mask).get_ui());
        EXPECT_EQ(entries[i].bucket, digit - 1u) << "c " << c << " w " << w << " i " << i;
        EXPECT_EQ(entries[i].index, i);
      }
    }
  }
}

TEST(MsmDigits, CountingSortOrdersBucketsWithDigitZeroLast) {
  const std::vector<BucketEntry> in{{3, 0}, {kNoBucket, 1}, {0, 2}, {3, 3}, {6, 4}, {kNoBucket, 5}, {0, 6}, {2, 7}};
  std::vector<BucketEntry> out(in.size());
  std::vector<uint32_t> counts(8);
  sort_entries_by_bucket(in, 7, counts, out);
  std::vector<uint32_t> buckets, indices;
  for (const auto& e : out) {
    buckets.push_back(e.bucket);
    indices.push_back(e.index);
  }
  EXPECT_EQ(buckets, (std::vector<uint32_t>{0, 0, 2, 3, 3, 6, kNoBucket, kNoBucket}));
  std::sort(indices.begin(), indices.end());
  EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(counts, (std::vector<uint32_t>{2, 2, 3, 5, 5, 5, 6, 8}));  // ends of the runs
}

G1Affine reference_sum(const G1Affine& a, const G1Affine& b) {
  G1Projective p = g1_from_affine(a);
  g1_add_assign_mixed(p, b);
  return g1_to_affine(p);
}

TEST(MsmBatchAdd, FirstPassAppendsOnePointPerPair) {
  const auto& pts = shared_points().points;
  const G1Affine p = pts[0], q = pts[1], r = pts[2], inf{};
  const std::vector<G1Affine> bases{p, q, r, p, g1_affine_neg(p), inf};
  const std::vector<BatchAddPair> pairs{{0, 1}, {2, kCopyPoint}, {0, 3}, {0, 4}, {5, 1}, {5, kCopyPoint}, {1, 2}};
  std::vector<G1Affine> points{pts[9]};
  std::vector<G1Affine> scratch;
  batch_add_write(bases, pairs, points, scratch);
  ASSERT_EQ(points.size(), 1 + pairs.size());
  EXPECT_EQ(points[0], pts[9]);
  EXPECT_EQ(points[1], reference_sum(p, q));
  EXPECT_EQ(points[2], r);
  EXPECT_EQ(points[3], reference_sum(p, p));
  EXPECT_TRUE(points[4].infinity);
  EXPECT_EQ(points[5], q);
  EXPECT_TRUE(points[6].infinity);
  EXPECT_EQ(points[7], reference_sum(q, r));
}

TEST(MsmBatchAdd, LaterPassAddsIntoTheFirstPointOfEachPair) {
  const auto& pts = shared_points().points;
  const G1Affine p = pts[3], q = pts[4], s = pts[5], inf{};
  std::vector<G1Affine> points{p, q, p, p, s, g1_affine_neg(s), inf, q, pts[6], pts[7]};
  const std::vector<BatchAddPair> pairs{{0, 1}, {3, 2}, {4, 5}, {6, 7}, {9, 8}};
  batch_add_in_place(points, pairs);
  EXPECT_EQ(points[0], reference_sum(p, q));
  EXPECT_EQ(points[3], reference_sum(p, p));
  EXPECT_TRUE(points[4].infinity);
  EXPECT_EQ(points[6], q);
  EXPECT_EQ(points[9], reference_sum(pts[7], pts[6]));
}

TEST(MsmBatchAddDeathTest, BadPairsStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<G1Affine> points;
  for (uint64_t k = 1; k <= 4; ++k) points.push_back(g1_to_affine(g1_mul_bits(kG1Generator, Uint256{{k, 0, 0, 0}})));
  const std::vector<BatchAddPair> beyond{{0, 1}, {2, 4}};
  EXPECT_DEATH(batch_add_in_place(points, beyond), "index out of bounds: the len is 4 but the index is 4");
  const std::vector<BatchAddPair> twice{{2, 2}};
  EXPECT_DEATH(batch_add_in_place(points, twice), "a pair names one point twice");
  std::vector<G1Affine> out, scratch;
  const std::vector<BatchAddPair> beyond_bases{{1, 9}};
  EXPECT_DEATH(batch_add_write(points, beyond_bases, out, scratch), "the len is 4 but the index is 9");
}

// One window's sum is the sum of digit_i * B_i for the digits of that window.
TEST(MsmWindow, SumOfDigitMultiples) {
  testing::TestRng rng = testing::test_rng();
  const auto& pts = shared_points().points;
  struct Case {
    std::size_t n;
    uint64_t w_start, c;
  };
  for (const Case& k : {Case{1000, 0, 8}, Case{1000, 242, 11}, Case{3000, 11, 11}, Case{20, 252, 1}, Case{20, 7, 1}}) {
    std::span<const G1Affine> bases(pts.data(), k.n);
    const auto scalars = random_scalars(k.n, rng);
    std::vector<Uint256> digits(k.n);
    for (std::size_t i = 0; i < k.n; ++i) digits[i] = Uint256{{window_digit(scalars[i], k.w_start, k.c), 0, 0, 0}};
    const WindowSum sum = batched_msm_window(bases, scalars, k.w_start, k.c);
    EXPECT_EQ(sum.width, k.c);
    EXPECT_EQ(g1_to_affine(sum.sum), naive_msm(bases, digits)) << k.n << " " << k.w_start;
  }
}

TEST(MsmScalars, OutOfMontgomeryFormInOrder) {
  const mpz_class r = testing::fr_modulus();
  const std::vector<mpz_class> values{0, 1, 5, r - 1, mpz_class("0x1234567890abcdef1234567890abcdef"), r / 3};
  std::vector<Fr> elements;
  for (const auto& v : values) elements.push_back(testing::fr_of(v));
  const auto ints = scalars_to_bigints(elements);
  ASSERT_EQ(ints.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(ints[i], from_mpz<4>(values[i])) << i;
  EXPECT_TRUE(scalars_to_bigints({}).empty());
}

}  // namespace
}  // namespace zuro
