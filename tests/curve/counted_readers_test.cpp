// Counted vectors and maps of points: counts, key order, failures, and that a forged
// count never sizes an allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "curve/counted_point_readers.h"
#include "curve/counted_reader.h"
#include "curve/g1_encoding.h"
#include "curve/g2_encoding.h"
#include "support/point_oracle.h"

namespace zuro::testing {
namespace {

std::vector<uint8_t> u64_bytes(uint64_t v) { return le_bytes(mpz_class(std::to_string(v)), 8); }

std::vector<uint8_t> g1_item(const G1Affine& p) {
  return concat(fq_bytes(value_of(p.x)), fq_bytes(value_of(p.y), p.infinity ? 0x40 : 0));
}

std::vector<uint8_t> g2_item(const G2Affine& p) {
  return concat(concat(fq_bytes(value_of(p.x.c0)), fq_bytes(value_of(p.x.c1))),
                concat(fq_bytes(value_of(p.y.c0)), fq_bytes(value_of(p.y.c1), p.infinity ? 0x40 : 0)));
}

std::vector<G1Affine> some_points(int n) {
  std::vector<G1Affine> out;
  G1Projective acc = g1_zero();
  for (int i = 0; i < n; ++i) {
    g1_add_assign_mixed(acc, kG1Generator);
    out.push_back(g1_to_affine(acc));
  }
  return out;
}

// Remembers the largest single request, in elements.
template <class T>
struct RecordingAllocator {
  using value_type = T;
  static inline std::size_t largest_request = 0;
  RecordingAllocator() = default;
  template <class U>
  RecordingAllocator(const RecordingAllocator<U>&) {}
  T* allocate(std::size_t n) {
    largest_request = std::max(largest_request, n);
    return std::allocator<T>{}.allocate(n);
  }
  void deallocate(T* p, std::size_t n) { std::allocator<T>{}.deallocate(p, n); }
  friend bool operator==(const RecordingAllocator&, const RecordingAllocator&) { return true; }
};

TEST(CountedVec, ReadsItemsInOrderAndStopsAfterTheCount) {
  const auto points = some_points(3);
  std::vector<uint8_t> input = u64_bytes(3);
  for (const auto& p : points) input = concat(input, g1_item(p));
  input = concat(input, {0xAA, 0xBB});
  ByteCursor cursor(input);
  auto got = read_g1_affine_vec(cursor);
  ASSERT_TRUE(got) << error_text(got.error());
  EXPECT_EQ(got.value(), points);
  EXPECT_EQ(cursor.size(), 2u);
}

TEST(CountedVec, CountZeroConsumesExactlyTheCount) {
  const std::vector<uint8_t> input = concat(u64_bytes(0), g1_item(kG1Generator));
  ByteCursor cursor(input);
  auto got = read_g1_affine_vec(cursor);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got.value().empty());
  EXPECT_EQ(cursor.size(), 96u);
}

TEST(CountedVec, ItemsAreNotValidated) {
  const G1Affine off_curve = g1_point(1, 1);
  const std::vector<uint8_t> input = concat(u64_bytes(1), g1_item(off_curve));
  ByteCursor cursor(input);
  auto got = read_g1_affine_vec(cursor);
  ASSERT_TRUE(got);
  EXPECT_EQ(got.value(), std::vector<G1Affine>{off_curve});
}

TEST(CountedVec, ForgedHugeCountFailsWithoutALargeAllocation) {
  const auto points = some_points(2);
  const std::vector<uint8_t> input = concat(concat(u64_bytes(UINT64_MAX), g1_item(points[0])), g1_item(points[1]));
  {
    ByteCursor cursor(input);
    auto got = read_g1_affine_vec(cursor);
    ASSERT_FALSE(got);
    EXPECT_EQ(error_text(got.error()), kEofText);
    EXPECT_EQ(cursor.size(), 0u) << "both points were read before the data ran out";
  }
  using Vec = std::vector<G1Affine, RecordingAllocator<G1Affine>>;
  RecordingAllocator<G1Affine>::largest_request = 0;
  ByteCursor cursor(input);
  auto got = read_counted_vec<Vec>(cursor, [](ByteCursor& c) { return read_g1_affine(c, Compress::No, Validate::No); });
  ASSERT_FALSE(got);
  EXPECT_LE(RecordingAllocator<G1Affine>::largest_request, 4u);
  EXPECT_GT(RecordingAllocator<G1Affine>::largest_request, 0u);
}

TEST(CountedVec, Failures) {
  const auto points = some_points(3);
  struct Case {
    const char* name;
    std::vector<uint8_t> input;
    std::string error;
  };
  auto flagged = g1_item(points[1]);
  flagged[47] |= 0x80;
  auto out_of_range = concat(fq_bytes(kQ), fq_bytes(1));
  const Case cases[] = {
      {"empty input", {}, kEofText},
      {"seven count bytes", std::vector<uint8_t>(7, 0), kEofText},
      {"short item", concat(u64_bytes(1), std::vector<uint8_t>(95, 0)), kEofText},
      {"bit 7 on x of the second item",
       concat(concat(concat(u64_bytes(3), g1_item(points[0])), flagged), g1_item(points[2])), kFlagsText},
      {"both flags on y", concat(u64_bytes(1), concat(fq_bytes(1), fq_bytes(1, 0xC0))), kFlagsText},
      {"x = q", concat(u64_bytes(1), out_of_range), kInvalidElementText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteCursor cursor(c.input);
    auto got = read_g1_affine_vec(cursor);
    ASSERT_FALSE(got);
    EXPECT_EQ(error_text(got.error()), c.error);
  }
}

TEST(CountedMap, LastOccurrenceOfAKeyWinsInAscendingKeyOrder) {
  const auto points = some_points(4);
  std::vector<uint8_t> input = u64_bytes(4);
  const uint64_t keys[] = {5, 3, 5, 9};
  for (int i = 0; i < 4; ++i) input = concat(concat(input, u64_bytes(keys[i])), g1_item(points[i]));
  ByteCursor cursor(input);
  auto got = read_g1_affine_map(cursor);
  ASSERT_TRUE(got) << error_text(got.error());
  const auto& map = got.value();
  ASSERT_EQ(map.size(), 3u);
  std::vector<uint64_t> order;
  for (const auto& [k, v] : map) order.push_back(k);
  EXPECT_EQ(order, (std::vector<uint64_t>{3, 5, 9}));
  EXPECT_EQ(map.at(3), points[1]);
  EXPECT_EQ(map.at(5), points[2]);
  EXPECT_EQ(map.at(9), points[3]);
  EXPECT_EQ(cursor.size(), 0u);
}

TEST(CountedMap, G2EntriesAndCountZero) {
  const G2Affine g = G2_GENERATOR;
  const G2Affine two_g = g2_to_affine(g2_mul_bits(g, BitIterator::plain(Uint256{{2, 0, 0, 0}}.limbs)));
  const std::vector<uint8_t> input =
      concat(concat(concat(u64_bytes(2), u64_bytes(UINT64_MAX)), g2_item(g)), concat(u64_bytes(0), g2_item(two_g)));
  ByteCursor cursor(input);
  auto got = read_g2_affine_map(cursor);
  ASSERT_TRUE(got) << error_text(got.error());
  EXPECT_EQ(got.value(), (std::map<uint64_t, G2Affine>{{0, two_g}, {UINT64_MAX, g}}));

  const std::vector<uint8_t> empty = concat(u64_bytes(0), {1, 2, 3});
  ByteCursor c2(empty);
  auto none = read_g2_affine_map(c2);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none.value().empty());
  EXPECT_EQ(c2.size(), 3u);
}

TEST(CountedMap, Failures) {
  const auto points = some_points(2);
  auto flagged = g1_item(points[1]);
  flagged[47] |= 0x80;
  struct Case {
    const char* name;
    std::vector<uint8_t> input;
    std::string error;
  };
  const Case cases[] = {
      {"short count", std::vector<uint8_t>(3, 0), kEofText},
      {"short key", concat(u64_bytes(1), std::vector<uint8_t>(7, 0)), kEofText},
      {"short item", concat(concat(u64_bytes(1), u64_bytes(1)), std::vector<uint8_t>(50, 0)), kEofText},
      {"forged count", concat(concat(u64_bytes(UINT64_MAX), u64_bytes(1)), g1_item(points[0])), kEofText},
      {"bit 7 on x of the second item",
       concat(concat(concat(u64_bytes(2), u64_bytes(1)), g1_item(points[0])), concat(u64_bytes(2), flagged)),
       kFlagsText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteCursor cursor(c.input);
    auto got = read_g1_affine_map(cursor);
    ASSERT_FALSE(got);
    EXPECT_EQ(error_text(got.error()), c.error);
  }
  // The G2 map fails the same way on a flagged x.c1 (read with empty flags).
  auto g2_bytes = g2_item(G2_GENERATOR);
  g2_bytes[95] |= 0x80;
  const auto g2_input = concat(concat(u64_bytes(1), u64_bytes(7)), g2_bytes);
  ByteCursor cursor(g2_input);
  auto got = read_g2_affine_map(cursor);
  ASSERT_FALSE(got);
  EXPECT_EQ(error_text(got.error()), kFlagsText);
}

}  // namespace
}  // namespace zuro::testing
