// The weighted bucket sum on eight field lanes against the one running sum, and both against
// the sum of (b + 1) * bucket b by double-and-add, on bucket counts that do and do not fill
// the lanes evenly, with empty buckets and with points that make the lanes double or cancel.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "commit/msm/msm_bucket_sum.h"
#include "support/msm_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

using testing::shared_points;

// How the buckets are filled.
enum class Fill {
  kDistinct,     // a different random point in every bucket
  kSomeEmpty,    // random points, with null buckets and points flagged at infinity among them
  kAllEmpty,     // every bucket null
  kAllInfinity,  // every bucket a point flagged at infinity
  kAllEqual,     // one point everywhere: the running sums double
  kFewPoints,    // drawn from P, -P, 2P, -2P, Q and empties: equal and opposite sums everywhere
};

struct Case {
  const char* name;
  Fill fill;
  std::vector<std::size_t> counts;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"distinct", Fill::kDistinct, {1, 7, 8, 9, 17, 63, 64, 65, 250, 2047}},
      {"some empty", Fill::kSomeEmpty, {1, 7, 9, 64, 131, 2047}},
      {"all empty", Fill::kAllEmpty, {0, 1, 9, 64, 100}},
      {"all at infinity", Fill::kAllInfinity, {1, 9, 64, 100}},
      {"all equal", Fill::kAllEqual, {2, 8, 16, 23, 64, 200}},
      {"few points", Fill::kFewPoints, {8, 24, 64, 101, 511}},
  };
  return table;
}

G1Affine twice(const G1Affine& p) {
  G1Projective d = g1_from_affine(p);
  g1_double_in_place(d);
  return g1_to_affine(d);
}

// The buckets' points; `buckets` points into it (null for an empty bucket).
struct Buckets {
  std::vector<G1Affine> points;
  std::vector<const G1Affine*> buckets;
};

Buckets make_buckets(Fill fill, std::size_t count, testing::TestRng& rng) {
  const auto& pts = shared_points().points;
  std::uniform_int_distribution<std::size_t> any_point(0, pts.size() - 1);
  const G1Affine p = pts[any_point(rng)];
  const G1Affine q = pts[any_point(rng)];
  const G1Affine few[] = {p, g1_affine_neg(p), twice(p), g1_affine_neg(twice(p)), q, G1Affine{}};
  std::uniform_int_distribution<int> die(0, 6);

  Buckets out;
  out.points.resize(count);
  out.buckets.resize(count);
  for (std::size_t b = 0; b < count; ++b) {
    G1Affine& point = out.points[b];
    bool empty = false;
    switch (fill) {
      case Fill::kDistinct: point = pts[any_point(rng)]; break;
      case Fill::kSomeEmpty: {
        const int roll = die(rng);
        point = roll == 0 ? G1Affine{} : pts[any_point(rng)];
        empty = roll == 1;
        break;
      }
      case Fill::kAllEmpty: empty = true; break;
      case Fill::kAllInfinity: point = G1Affine{}; break;
      case Fill::kAllEqual: point = p; break;
      case Fill::kFewPoints: {
        const int roll = die(rng);
        empty = roll == 6;
        if (!empty) point = few[roll];
        break;
      }
    }
    out.buckets[b] = empty ? nullptr : &point;
  }
  return out;
}

G1Affine weighted_sum_by_multiplication(const std::vector<const G1Affine*>& buckets) {
  G1Projective total = g1_zero();
  for (std::size_t b = 0; b < buckets.size(); ++b) {
    if (buckets[b] != nullptr) g1_add_assign(total, g1_mul_bits(*buckets[b], Uint256{{b + 1, 0, 0, 0}}));
  }
  return g1_to_affine(total);
}

TEST(MsmBucketSum, LanesAndDispatchAgreeWithTheRunningSum) {
  testing::TestRng rng = testing::test_rng();
  for (const Case& c : cases()) {
    for (std::size_t count : c.counts) {
      const std::string where = std::string(c.name) + ", " + std::to_string(count) + " buckets";
      const Buckets input = make_buckets(c.fill, count, rng);
      const G1Affine expected = g1_to_affine(bucket_sum_scalar(input.buckets));
      if (count <= 100) {
        EXPECT_EQ(expected, weighted_sum_by_multiplication(input.buckets)) << where;
      }
      EXPECT_EQ(g1_to_affine(bucket_sum(input.buckets)), expected) << where;
      G1Projective lanes;
      if (bucket_sum_lanes(input.buckets, lanes)) {
        EXPECT_EQ(g1_to_affine(lanes), expected) << where;
      }
    }
  }
}

TEST(MsmBucketSum, EmptyInputsSumToInfinity) {
  const std::vector<const G1Affine*> none;
  EXPECT_TRUE(bucket_sum_scalar(none).is_zero());
  EXPECT_TRUE(bucket_sum(none).is_zero());
  G1Projective lanes = g1_from_affine(kG1Generator);
  if (bucket_sum_lanes(none, lanes)) {
    EXPECT_TRUE(lanes.is_zero());
  }
}

}  // namespace
}  // namespace zuro
