// The proving key from the compiled-in stand-in SRS, checked against its public secret beta:
// the Lagrange basis commits to the Lagrange polynomials of the product domain at beta.
#include "puzzle/key/coinbase_puzzle.h"

#include <gtest/gtest.h>

#include "puzzle/puzzle_test_support.h"
#include "support/stand_in_srs.h"

namespace zuro {
namespace {

using testing::g1_times;
using testing::kStandInBeta;
using testing::pow_mod_r;
using testing::same_point;
using testing::shared_puzzle;

// L_i(beta) = root^i (beta^n - 1) / (n (beta - root^i)), computed with GMP.
mpz_class lagrange_at_beta(const mpz_class& root, long i, long n) {
  const mpz_class r = testing::fr_modulus();
  const mpz_class w = pow_mod_r(root, i);
  mpz_class numerator = (pow_mod_r(kStandInBeta, n) - 1) * w % r;
  mpz_class denominator = mpz_class(n) * (kStandInBeta - w) % r;
  if (denominator < 0) denominator += r;
  mpz_class inverse;
  mpz_invert(inverse.get_mpz_t(), denominator.get_mpz_t(), r.get_mpz_t());
  mpz_class out = numerator * inverse % r;
  if (out < 0) out += r;
  return out;
}

TEST(ProvingKey, DomainRootsAndVerifyingKey) {
  const CoinbaseProvingKey* key = shared_puzzle().proving_key();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->product_domain.size, 16384u);
  ASSERT_EQ(key->product_domain_elements.size(), 16384u);
  EXPECT_EQ(key->product_domain_elements[0], kFrOne);
  EXPECT_EQ(key->product_domain_elements[1], key->product_domain.root);
  EXPECT_EQ(fr_mul(key->product_domain_elements[16383], key->product_domain.root), kFrOne);
  EXPECT_EQ(key->fft_precomputation.roots().size(), 8192u);
  EXPECT_EQ(key->fft_precomputation.domain(), key->product_domain);

  const KZGVerifierKey& vk = shared_puzzle().verifying_key();
  EXPECT_TRUE(same_point(vk.g, kG1Generator));
  EXPECT_TRUE(vk.gamma_g.infinity);
  EXPECT_EQ(vk.h, G2_GENERATOR);
  EXPECT_TRUE(same_point(vk.beta_h, testing::g2_times(kStandInBeta)));
}

TEST(ProvingKey, LagrangeBasisAtBeta) {
  const CoinbaseProvingKey& key = *shared_puzzle().proving_key();
  ASSERT_EQ(key.lagrange_basis.size(), 16384u);
  const mpz_class root = testing::value_of(key.product_domain.root);
  for (long i : {0L, 1L, 8191L, 16383L}) {
    EXPECT_TRUE(same_point(key.lagrange_basis[i], g1_times(lagrange_at_beta(root, i, 16384)))) << i;
  }
  // The Lagrange polynomials sum to one, so the points sum to the generator.
  G1Projective sum = g1_zero();
  for (const G1Affine& p : key.lagrange_basis) g1_add_assign_mixed(sum, p);
  EXPECT_TRUE(same_point(g1_to_affine(sum), kG1Generator));
}

}  // namespace
}  // namespace zuro
