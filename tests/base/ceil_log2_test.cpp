#include "base/ceil_log2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace zuro {
namespace {

static_assert(ceil_log2(16384) == 14);
static_assert(checked_next_power_of_two(16383) == 16384);

TEST(CeilLog2, KnownValues) {
  struct Case {
    uint64_t n;
    uint32_t expected;
  };
  const Case cases[] = {
      {0, 0},
      {1, 0},
      {2, 1},
      {3, 2},
      {4, 2},
      {5, 3},
      {8192, 13},
      {8193, 14},
      {16384, 14},
      {uint64_t{1} << 63, 63},
      {(uint64_t{1} << 63) + 1, 64},
      {UINT64_MAX, 64},
  };
  for (const Case& c : cases) EXPECT_EQ(ceil_log2(c.n), c.expected) << "n = " << c.n;
}

// Around every power of two: 2^k itself, one below and one above.
TEST(CeilLog2, AroundEveryPowerOfTwo) {
  for (uint32_t k = 0; k < 64; ++k) {
    const uint64_t p = uint64_t{1} << k;
    EXPECT_EQ(ceil_log2(p), k);
    if (k >= 2) {
      EXPECT_EQ(ceil_log2(p - 1), k) << "k = " << k;
    }
    if (k >= 1) {
      EXPECT_EQ(ceil_log2(p + 1), k + 1) << "k = " << k;
    }
  }
}

// The padded sizes of bases and reference strings: exact powers stay, others round up, and
// nothing above 2^63 fits.
TEST(CheckedNextPowerOfTwo, KnownValues) {
  struct Case {
    uint64_t n;
    std::optional<uint64_t> expected;
  };
  const Case cases[] = {
      {0, 1},
      {1, 1},
      {2, 2},
      {3, 4},
      {16384, 16384},
      {16385, 32768},
      {uint64_t{1} << 63, uint64_t{1} << 63},
      {(uint64_t{1} << 63) + 1, std::nullopt},
      {UINT64_MAX, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(checked_next_power_of_two(c.n), c.expected) << "n = " << c.n;
}

}  // namespace
}  // namespace zuro
