// The test setup's closed form of the Lagrange polynomials against their product definition,
// so that the expected commitments of the other tests rest on checked ground.
#include <gtest/gtest.h>

#include "support/kzg_test_srs.h"

namespace zuro::testing {
namespace {

TEST(TestSrsOracle, RootOfUnityHasExactOrder) {
  for (uint64_t n : {2u, 4u, 16u, 1024u}) {
    const mpz_class w = root_of_unity(n);
    EXPECT_EQ(pow_r(w, n), 1) << n;
    EXPECT_EQ(pow_r(w, n / 2), kR - 1) << n;
  }
}

TEST(TestSrsOracle, ClosedLagrangeFormMatchesTheProductForm) {
  const mpz_class x("0x5eed5eed5eed5eed5eed");
  for (uint64_t n : {1u, 2u, 4u, 8u}) {
    TestSrs srs;
    srs.n = n;
    srs.omega = root_of_unity(n);
    for (uint64_t i = 0; i < n; ++i) srs.domain.push_back(pow_r(srs.omega, i));
    mpz_class sum = 0;
    for (uint64_t i = 0; i < n; ++i) {
      mpz_class product = 1;
      for (uint64_t j = 0; j < n; ++j) {
        if (j != i) product = mod_r(product * (x - srs.domain[j]) * inv_r(srs.domain[i] - srs.domain[j]));
      }
      EXPECT_EQ(srs.lagrange_at(i, x), product) << "n " << n << " i " << i;
      sum += product;
    }
    EXPECT_EQ(mod_r(sum), 1) << "the Lagrange polynomials sum to one";
  }
}

}  // namespace
}  // namespace zuro::testing
