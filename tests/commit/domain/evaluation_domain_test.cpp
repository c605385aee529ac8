// Domain sizes and constants against GMP's modular arithmetic, and the domain's points.
#include "commit/domain/evaluation_domain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "support/gmp_oracle.h"

namespace zuro {
namespace {

using testing::fr_modulus;
using testing::value_of;

mpz_class pow_mod_r(const mpz_class& base, const mpz_class& e) {
  mpz_class out;
  mpz_powm(out.get_mpz_t(), base.get_mpz_t(), e.get_mpz_t(), fr_modulus().get_mpz_t());
  return out;
}

mpz_class inverse_mod_r(const mpz_class& a) {
  mpz_class out;
  mpz_invert(out.get_mpz_t(), a.get_mpz_t(), fr_modulus().get_mpz_t());
  return out;
}

TEST(EvaluationDomain, SizesAndConstantsAgainstGmp) {
  struct Case {
    uint64_t n;
    uint64_t size;
    uint32_t log_size;
  };
  const Case cases[] = {
      {0, 1, 0},          {1, 1, 0},          {2, 2, 1},
      {3, 4, 2},          {5, 8, 3},          {16383, 16384, 14},
      {16384, 16384, 14}, {16385, 32768, 15}, {uint64_t{1} << 47, uint64_t{1} << 47, 47},
  };
  const mpz_class r = fr_modulus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const std::optional<EvaluationDomain> d = new_evaluation_domain(c.n);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->size, c.size);
    EXPECT_EQ(d->log_size, c.log_size);
    const mpz_class size(std::to_string(c.size));
    EXPECT_EQ(value_of(d->size_as_fr), size);
    EXPECT_EQ(value_of(d->size_inv), inverse_mod_r(size));
    // The generator of the subgroup of order size is 22^((r - 1) / size).
    const mpz_class root = pow_mod_r(22, (r - 1) / size);
    EXPECT_EQ(value_of(d->root), root);
    EXPECT_EQ(value_of(d->root_inv), inverse_mod_r(root));
    EXPECT_EQ(value_of(d->generator_inv), inverse_mod_r(22));
    // Primitive: root^size = 1 and, from size 2 on, root^(size/2) = -1.
    EXPECT_EQ(pow_mod_r(value_of(d->root), size), 1);
    if (c.size >= 2) {
      EXPECT_EQ(pow_mod_r(value_of(d->root), size / 2), r - 1);
    }
  }
}

TEST(EvaluationDomain, OnePointDomainIsAllOnes) {
  for (uint64_t n : {0, 1}) {
    const EvaluationDomain d = *new_evaluation_domain(n);
    EXPECT_EQ(d.root, kFrOne);
    EXPECT_EQ(d.root_inv, kFrOne);
    EXPECT_EQ(d.size_inv, kFrOne);
    EXPECT_EQ(d.size_as_fr, kFrOne);
    EXPECT_EQ(domain_elements(d), std::vector<Fr>{kFrOne});
  }
}

TEST(EvaluationDomain, NoDomainBeyondTwoAdicityOrSixtyFourBits) {
  const uint64_t cases[] = {(uint64_t{1} << 47) + 1, uint64_t{1} << 48, uint64_t{1} << 63, (uint64_t{1} << 63) + 1,
                            std::numeric_limits<uint64_t>::max()};
  for (uint64_t n : cases) EXPECT_FALSE(new_evaluation_domain(n).has_value()) << n;
}

TEST(EvaluationDomain, EqualityComparesEveryField) {
  const EvaluationDomain a = *new_evaluation_domain(16);
  EXPECT_EQ(a, *new_evaluation_domain(9));
  EXPECT_FALSE(a == *new_evaluation_domain(8));
  EvaluationDomain b = a;
  b.generator_inv = kFrOne;
  EXPECT_FALSE(a == b);
}

TEST(EvaluationDomain, ElementsArePowersOfTheRoot) {
  for (uint64_t n : {2, 4, 64}) {
    const EvaluationDomain d = *new_evaluation_domain(n);
    const std::vector<Fr> xs = domain_elements(d);
    ASSERT_EQ(xs.size(), n);
    const mpz_class root = value_of(d.root);
    for (uint64_t i = 0; i < n; ++i) EXPECT_EQ(value_of(xs[i]), pow_mod_r(root, i)) << n << " " << i;
  }
}

TEST(EvaluationDomain, VanishingPolynomialIsZeroExactlyOnTheDomain) {
  for (uint64_t n : {1, 2, 16, 1024}) {
    const EvaluationDomain d = *new_evaluation_domain(n);
    for (const Fr& x : domain_elements(d)) EXPECT_TRUE(evaluate_vanishing_polynomial(d, x).is_zero());
    // 22 generates the whole multiplicative group, so no power of two below 2^47 fixes it.
    const Fr g = kFrMultiplicativeGenerator;
    EXPECT_EQ(value_of(evaluate_vanishing_polynomial(d, g)), pow_mod_r(22, n) - 1);
    EXPECT_EQ(evaluate_vanishing_polynomial(d, kFrZero), fr_neg(kFrOne));
  }
}

}  // namespace
}  // namespace zuro
