// The bit-reversal permutation.
#include "commit/domain/derange.h"

#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

namespace zuro {
namespace {

std::vector<int> iota(std::size_t n) {
  std::vector<int> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

TEST(Derange, SmallLengthsSwapTheListedPairs) {
  struct Case {
    std::size_t n;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, {}},
      {1, {0}},
      {2, {0, 1}},
      {4, {0, 2, 1, 3}},
      {8, {0, 4, 2, 6, 1, 5, 3, 7}},
      {16, {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15}},
  };
  for (const Case& c : cases) {
    std::vector<int> v = iota(c.n);
    derange(std::span<int>(v));
    EXPECT_EQ(v, c.expected) << c.n;
  }
}

TEST(Derange, IsAnInvolutionThatMapsIndexToReversedBits) {
  const std::size_t n = 1 << 12;
  std::vector<int> v = iota(n);
  derange(std::span<int>(v));
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t rev = 0;
    for (int b = 0; b < 12; ++b) rev |= ((i >> b) & 1) << (11 - b);
    ASSERT_EQ(v[i], static_cast<int>(rev)) << i;
  }
  derange(std::span<int>(v));
  EXPECT_EQ(v, iota(n));
}

// A length that is not a power of two can pair an index with one past the end.
TEST(DerangeDeathTest, PartnerPastTheEndStops) {
  std::vector<int> v = iota(5);
  EXPECT_DEATH(derange(std::span<int>(v)), "index out of bounds: the len is 5 but the index is 6");
}

}  // namespace
}  // namespace zuro
