// Product domains and the refusals of degrees that have none.
#include "puzzle/challenge/product_domain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "commit/domain/evaluation_domain.h"
#include "field/fr.h"
#include "puzzle/challenge/epoch_challenge.h"

namespace zuro {
namespace {

struct DomainCase {
  uint32_t degree;
  uint64_t size;  // 0: refused with `error`
  const char* error;
};

TEST(ProductDomain, SizeIsNextPowerOfTwoOfTwiceDegreePlusOne) {
  const DomainCase cases[] = {
      {0, 0, "Degree cannot be zero"},
      {1, 4, nullptr},
      {2, 8, nullptr},
      {4, 16, nullptr},
      {4095, 8192, nullptr},
      {4096, 16384, nullptr},
      {8191, 16384, nullptr},
      {8192, 32768, nullptr},
      {1073741823, uint64_t{1} << 31, nullptr},
      {1073741824, uint64_t{1} << 32, nullptr},
      {2147483646, uint64_t{1} << 32, nullptr},
      {2147483647, 0, "Degree is too large"},
      {2147483648u, 0, "Degree is too large"},
      {4294967295u, 0, "Degree is too large"},
  };
  for (const DomainCase& c : cases) {
    SCOPED_TRACE(c.degree);
    auto domain = product_domain(c.degree);
    if (c.size == 0) {
      ASSERT_FALSE(domain);
      EXPECT_EQ(domain.error().message, c.error);
      continue;
    }
    ASSERT_TRUE(domain);
    EXPECT_EQ(domain.value().size, c.size);
    // The domain is the field's subgroup of that size: root^size = 1, root^(size/2) = -1.
    EXPECT_EQ(fr_pow_u64(domain.value().root, c.size), kFrOne);
    EXPECT_EQ(fr_pow_u64(domain.value().root, c.size / 2), fr_neg(kFrOne));
  }
}

TEST(ProductDomain, NewEpochChallengeRefusesTheSameDegreesBeforeHashing) {
  // 2^31 - 1 would otherwise hash 2^31 coefficients; the refusal comes first.
  for (const auto& [degree, text] : {std::pair<uint32_t, const char*>{0, "Degree cannot be zero"},
                                     {2147483647, "Degree is too large"},
                                     {4294967295u, "Degree is too large"}}) {
    auto challenge = new_epoch_challenge(3, fr_from_u64(5), degree);
    ASSERT_FALSE(challenge);
    EXPECT_EQ(challenge.error().message, text);
  }
}

TEST(ProductDomain, SmallChallengeHasOneValuePerDomainPoint) {
  // Degree 1: 2 coefficients, 4 evaluations equal to e(root^i).
  const EpochChallenge c = new_epoch_challenge(1, fr_from_u64(2), 1).value();
  ASSERT_EQ(c.epoch_evaluations.evaluations.size(), 4u);
  ASSERT_EQ(c.degree(), 1u);
  Fr point = kFrOne;
  for (std::size_t i = 0; i < 4; ++i) {
    Fr expected = fr_mul(c.epoch_polynomial.coeffs[1], point);
    fr_add_assign(expected, c.epoch_polynomial.coeffs[0]);
    EXPECT_EQ(c.epoch_evaluations.evaluations[i], expected) << i;
    point = fr_mul(point, c.epoch_evaluations.domain.root);
  }
}

}  // namespace
}  // namespace zuro
