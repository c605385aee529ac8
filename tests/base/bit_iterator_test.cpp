#include "base/bit_iterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

std::string drain(BitIterator it) {
  std::string bits;
  while (auto b = it.next()) bits += *b ? '1' : '0';
  // Once finished it stays finished.
  EXPECT_FALSE(it.next().has_value());
  return bits;
}

TEST(BitIterator, KnownCases) {
  struct Case {
    std::vector<uint64_t> limbs;
    std::string plain;
    std::string without_leading_zeros;
  };
  const Case cases[] = {
      {{5}, std::string(61, '0') + "101", "101"},
      {{0}, std::string(64, '0'), ""},
      {{1, 0}, std::string(127, '0') + "1", "1"},
      {{0, 1}, std::string(63, '0') + "1" + std::string(64, '0'), "1" + std::string(64, '0')},
      {{}, "", ""},
      {{UINT64_MAX}, std::string(64, '1'), std::string(64, '1')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drain(BitIterator::plain(c.limbs)), c.plain);
    EXPECT_EQ(drain(BitIterator::without_leading_zeros(c.limbs)), c.without_leading_zeros);
  }
}

// GMP's binary text is the value's bits without leading zeros.
TEST(BitIterator, MatchesGmpBinaryText) {
  testing::TestRng rng = testing::test_rng();
  for (int i = 0; i < 200; ++i) {
    Uint384 x;
    for (auto& l : x.limbs) l = rng();
    // Vary the bit length so the leading-zero skip crosses limb borders.
    x[5] >>= rng() % 64;
    if (i % 3 == 0) x[5] = 0;
    if (i % 7 == 0) x[4] = 0;
    const std::string gmp = ::zuro::testing::to_mpz(x).get_str(2);
    EXPECT_EQ(drain(BitIterator::without_leading_zeros(x.limbs)), gmp);
    EXPECT_EQ(drain(BitIterator::plain(x.limbs)), std::string(384 - gmp.size(), '0') + gmp);
  }
}

}  // namespace
}  // namespace zuro
