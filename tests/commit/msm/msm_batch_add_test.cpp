// The MSM's batched additions against the plain chain of curve/batch_add.h (one accumulator,
// pairs in order): the same bytes in every point, the scratch ones included, whether the
// additions run on eight field lanes or not, and wherever the special cases fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "commit/msm/msm_batch_add.h"
#include "curve/batch_add.h"
#include "support/msm_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

using testing::shared_points;

void reference_in_place(std::vector<G1Affine>& points, const std::vector<BatchAddPair>& pairs) {
  Fq acc = kFqOne;
  for (const auto& p : pairs) g1_batch_add_accumulate(points[p.first], points[p.second], kFqHalf, acc);
  Fq inv = *fq_inverse(acc);
  for (std::size_t k = pairs.size(); k-- > 0;)
    g1_batch_add_finish(points[pairs[k].first], points[pairs[k].second], inv);
}

std::vector<G1Affine> reference_write(const std::vector<G1Affine>& bases, const std::vector<BatchAddPair>& pairs) {
  std::vector<G1Affine> a, b;
  a.reserve(pairs.size());
  b.reserve(pairs.size());
  Fq acc = kFqOne;
  for (const auto& p : pairs) {
    a.push_back(bases[p.first]);
    b.push_back(p.second == kCopyPoint ? G1Affine{} : bases[p.second]);
    if (p.second != kCopyPoint) g1_batch_add_accumulate(a.back(), b.back(), kFqHalf, acc);
  }
  Fq inv = *fq_inverse(acc);
  for (std::size_t k = pairs.size(); k-- > 0;) {
    if (pairs[k].second != kCopyPoint) g1_batch_add_finish(a[k], b[k], inv);
  }
  return a;
}

// How the pair at a given position is made special (its first point is a, its second b).
enum class Special { kNone, kDoubling, kOpposite, kFirstAtInfinity, kSecondAtInfinity, kBothAtInfinity, kCopy };

void make_special(Special s, G1Affine& a, G1Affine& b) {
  switch (s) {
    case Special::kNone:
    case Special::kCopy: break;
    case Special::kDoubling: b = a; break;
    case Special::kOpposite: b = g1_affine_neg(a); break;
    case Special::kFirstAtInfinity: a = G1Affine{}; break;
    case Special::kSecondAtInfinity: b = G1Affine{}; break;
    case Special::kBothAtInfinity: a = b = G1Affine{}; break;
  }
}

struct Case {
  std::size_t pairs;
  std::vector<std::pair<std::size_t, Special>> specials;  // (pair position, kind)
};

// Sizes around the group of eight and the MSM's flush size; special cases at the first and
// last lane of a group, several in one group, whole groups of them, at the tail.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {0, {}},
      {1, {}},
      {5, {}},
      {6, {}},
      {7, {}},
      {8, {}},
      {9, {}},
      {16, {}},
      {17, {}},
      {150, {}},
      {151, {}},
      {1, {{0, Special::kDoubling}}},
      // Too few lane pairs for the lanes: they join a special one on the scalar chain.
      {5, {{2, Special::kDoubling}}},
      {6, {{0, Special::kCopy}, {5, Special::kOpposite}}},
      {8, {{0, Special::kDoubling}}},
      {8, {{7, Special::kOpposite}}},
      {9, {{8, Special::kFirstAtInfinity}}},
      {14, {{13, Special::kDoubling}, {2, Special::kOpposite}}},
      {16, {{7, Special::kSecondAtInfinity}, {8, Special::kDoubling}}},
      {24, {{9, Special::kDoubling}, {10, Special::kOpposite}, {13, Special::kBothAtInfinity}, {15, Special::kCopy}}},
      {17, {{0, Special::kCopy}, {3, Special::kCopy}, {16, Special::kCopy}}},
      {8,
       {{0, Special::kDoubling},
        {1, Special::kOpposite},
        {2, Special::kFirstAtInfinity},
        {3, Special::kSecondAtInfinity},
        {4, Special::kBothAtInfinity},
        {5, Special::kDoubling},
        {6, Special::kOpposite},
        {7, Special::kDoubling}}},
      {150,
       {{0, Special::kOpposite},
        {31, Special::kDoubling},
        {32, Special::kCopy},
        {77, Special::kSecondAtInfinity},
        {100, Special::kFirstAtInfinity},
        {101, Special::kCopy},
        {145, Special::kDoubling},
        {149, Special::kOpposite}}},
  };
  return table;
}

std::string describe(const Case& c) {
  std::string s = std::to_string(c.pairs) + " pairs, specials at";
  for (const auto& [pos, kind] : c.specials)
    s += " " + std::to_string(pos) + ":" + std::to_string(static_cast<int>(kind));
  return s;
}

// Distinct random points (a slice of the shared ones at a random offset), shuffled.
std::vector<G1Affine> random_points(std::size_t n, testing::TestRng& rng) {
  const auto& pts = shared_points().points;
  const std::size_t offset = std::uniform_int_distribution<std::size_t>(0, pts.size() - n)(rng);
  std::vector<G1Affine> out(pts.begin() + offset, pts.begin() + offset + n);
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

TEST(MsmBatchAddLanes, InPlaceGivesTheBytesOfOneChain) {
  testing::TestRng rng = testing::test_rng();
  for (const Case& c : cases()) {
    // Two spare points that no pair names, and the pairs over a shuffled order of the rest,
    // with the first or the second of a pair at the lower index.
    const std::size_t size = 2 * c.pairs + 2;
    std::vector<G1Affine> points = random_points(size, rng);
    std::vector<uint32_t> order(size);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<BatchAddPair> pairs;
    for (std::size_t k = 0; k < c.pairs; ++k) pairs.push_back(BatchAddPair{order[2 * k], order[2 * k + 1]});
    for (const auto& [pos, kind] : c.specials) {
      if (kind != Special::kCopy) make_special(kind, points[pairs[pos].first], points[pairs[pos].second]);
    }
    std::vector<G1Affine> expected = points;
    reference_in_place(expected, pairs);
    batch_add_in_place(points, pairs);
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i], expected[i]) << describe(c) << ", point " << i;
  }
}

TEST(MsmBatchAddLanes, WriteGivesTheBytesOfOneChain) {
  testing::TestRng rng = testing::test_rng();
  for (const Case& c : cases()) {
    // Bases are read in any order and may repeat across pairs, as in the MSM's first pass.
    std::vector<G1Affine> bases = random_points(2 * c.pairs + 3, rng);
    std::uniform_int_distribution<uint32_t> pick(0, static_cast<uint32_t>(bases.size() - 1));
    std::vector<BatchAddPair> pairs;
    for (std::size_t k = 0; k < c.pairs; ++k) {
      uint32_t first = pick(rng), second = pick(rng);
      while (second == first) second = pick(rng);
      pairs.push_back(BatchAddPair{first, second});
    }
    // Special cases through extra bases, so that they touch only their own pair.
    for (const auto& [pos, kind] : c.specials) {
      if (kind == Special::kCopy) {
        pairs[pos].second = kCopyPoint;
        continue;
      }
      G1Affine a = bases[pairs[pos].first], b = bases[pairs[pos].second];
      make_special(kind, a, b);
      bases.push_back(a);
      bases.push_back(b);
      pairs[pos] = BatchAddPair{static_cast<uint32_t>(bases.size() - 2), static_cast<uint32_t>(bases.size() - 1)};
    }
    const std::vector<G1Affine> expected = reference_write(bases, pairs);
    std::vector<G1Affine> points{shared_points().points[0]};
    std::vector<G1Affine> scratch;
    batch_add_write(bases, pairs, points, scratch);
    ASSERT_EQ(points.size(), 1 + expected.size()) << describe(c);
    EXPECT_EQ(points[0], shared_points().points[0]);
    EXPECT_TRUE(scratch.empty());
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(points[1 + i], expected[i]) << describe(c) << ", pair " << i;
  }
}

// Runs of copies between the additions, as odd buckets leave them: the additions after a
// copy still fill whole groups of eight.
TEST(MsmBatchAddLanes, WriteWithCopiesEveryFewPairs) {
  testing::TestRng rng = testing::test_rng();
  const std::vector<G1Affine> bases = random_points(400, rng);
  for (std::size_t every : {2, 3, 5, 8, 9}) {
    std::vector<BatchAddPair> pairs;
    for (uint32_t k = 0; k < 150; ++k) {
      pairs.push_back(k % every == 0 ? BatchAddPair{2 * k, kCopyPoint} : BatchAddPair{2 * k, 2 * k + 1});
    }
    const std::vector<G1Affine> expected = reference_write(bases, pairs);
    std::vector<G1Affine> points, scratch;
    batch_add_write(bases, pairs, points, scratch);
    EXPECT_EQ(points, expected) << "a copy every " << every << " pairs";
  }
}

}  // namespace
}  // namespace zuro
