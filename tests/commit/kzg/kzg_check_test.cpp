// The pairing check against commitments and witnesses made from the known secrets, not by
// the commit and open operations: honest openings pass, any changed input fails.
#include <gtest/gtest.h>

#include "commit/kzg/kzg_check.h"
#include "curve/pairing.h"
#include "support/kzg_test_srs.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

class KZGCheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { srs_ = new TestSrs(make_test_srs(8, 0)); }
  static void TearDownTestSuite() { delete srs_; }

  static bool check(const G1Affine& c, const mpz_class& z, const mpz_class& v, const G1Affine& w,
                    std::optional<mpz_class> u = std::nullopt) {
    const KZGProof proof{w, u ? std::optional<Fr>(fr_of(mod_r(*u))) : std::nullopt};
    return kzg_check(srs_->vk, KZGCommitment{c}, fr_of(mod_r(z)), fr_of(mod_r(v)), proof).value();
  }

  static TestSrs* srs_;
};
TestSrs* KZGCheckTest::srs_ = nullptr;

TEST_F(KZGCheckTest, HonestOpeningsPassAndEveryChangedInputFails) {
  TestRng rng = test_rng();
  for (int round = 0; round < 3; ++round) {
    std::vector<mpz_class> e;
    for (uint64_t i = 0; i < srs_->n; ++i) e.push_back(value_of(random_fr(rng)));
    const mpz_class z = value_of(random_fr(rng));
    const mpz_class v = srs_->interpolate_at(e, z);
    const G1Affine c = srs_->commitment_of(e);
    const G1Affine w = srs_->witness_of(e, z);

    EXPECT_TRUE(check(c, z, v, w));
    EXPECT_FALSE(check(c, z, v + 1, w)) << "another value";
    EXPECT_FALSE(check(c, z + 1, v, w)) << "another point";
    EXPECT_FALSE(check(g1_times(srs_->interpolate_at(e, srs_->beta) + 1), z, v, w)) << "another commitment";
    EXPECT_FALSE(check(c, z, v, g1_affine_neg(w))) << "another witness";
    EXPECT_FALSE(check(c, z, v, w, mpz_class(1))) << "a hiding value adds a gamma_g term";
  }
}

TEST_F(KZGCheckTest, ZeroPolynomialOpensToZeroWithWitnessAtInfinity) {
  const G1Affine infinity = g1_to_affine(g1_zero());
  const std::vector<mpz_class> zeros(srs_->n, 0);
  ASSERT_TRUE(srs_->commitment_of(zeros).infinity);
  EXPECT_TRUE(check(infinity, 12345, 0, infinity));
  EXPECT_FALSE(check(infinity, 12345, 1, infinity));
}

TEST_F(KZGCheckTest, HidingValueBringsInTheGammaTerm) {
  // C = p(beta) G + b(beta) gamma G opened with u = b(z) and
  // w = (p(beta) - v)/(beta - z) G + (b(beta) - u)/(beta - z) gamma G.
  TestRng rng = test_rng();
  std::vector<mpz_class> e;
  for (uint64_t i = 0; i < srs_->n; ++i) e.push_back(value_of(random_fr(rng)));
  const std::vector<mpz_class> blinding{value_of(random_fr(rng)), value_of(random_fr(rng)), 7};
  const auto blinding_at = [&](const mpz_class& x) {
    mpz_class sum = 0;
    for (std::size_t i = 0; i < blinding.size(); ++i) sum += blinding[i] * pow_r(x, i);
    return mod_r(sum);
  };
  const mpz_class& beta = srs_->beta;
  const mpz_class z = value_of(random_fr(rng));
  const mpz_class v = srs_->interpolate_at(e, z);
  const mpz_class u = blinding_at(z);
  const mpz_class gamma = srs_->gamma;
  const G1Affine c = g1_times(srs_->interpolate_at(e, beta) + blinding_at(beta) * gamma);
  const G1Affine w = g1_times((srs_->interpolate_at(e, beta) - v + (blinding_at(beta) - u) * gamma) * inv_r(beta - z));

  EXPECT_TRUE(check(c, z, v, w, u));
  EXPECT_FALSE(check(c, z, v, w)) << "without the hiding value the gamma term is missing";
  EXPECT_FALSE(check(c, z, v, w, u + 1));
}

// The equation as two separate pairings, e(C - v g - u gamma_g, h) == e(w, beta_h - z h),
// with the G2 multiplication by z; the check computes it in a rearranged form.
bool two_pairing_check(const KZGVerifierKey& vk, const G1Affine& c, const Fr& z, const Fr& v, const KZGProof& proof) {
  G1Projective inner = g1_from_affine(c);
  g1_sub_assign(inner, g1_mul_bits(vk.g, fr_to_uint(v)));
  if (proof.hiding_value) g1_sub_assign(inner, g1_mul_bits(vk.gamma_g, fr_to_uint(*proof.hiding_value)));
  G2Projective rhs = g2_from_affine(vk.beta_h);
  g2_sub_assign(rhs, g2_mul_bits(vk.h, BitIterator::without_leading_zeros(fr_to_uint(z).limbs)));
  return pairing(inner, vk.h) == pairing(proof.w, rhs);
}

TEST_F(KZGCheckTest, AgreesWithTwoSeparatePairingsOnRandomInputs) {
  TestRng rng = test_rng();
  const G1Affine infinity = g1_to_affine(g1_zero());
  for (int round = 0; round < 8; ++round) {
    std::vector<mpz_class> e;
    for (uint64_t i = 0; i < srs_->n; ++i) e.push_back(value_of(random_fr(rng)));
    const mpz_class z = value_of(random_fr(rng));
    const bool honest = round % 2 == 0;
    const mpz_class v = honest ? srs_->interpolate_at(e, z) : value_of(random_fr(rng));
    const G1Affine c = round == 5 ? infinity : srs_->commitment_of(e);
    const G1Affine w = round == 7 ? infinity : srs_->witness_of(e, z);
    const KZGProof proof{w, round == 3 ? std::optional<Fr>(random_fr(rng)) : std::nullopt};
    EXPECT_EQ(kzg_check(srs_->vk, KZGCommitment{c}, fr_of(z), fr_of(v), proof).value(),
              two_pairing_check(srs_->vk, c, fr_of(z), fr_of(v), proof))
        << "round " << round;
  }
}

}  // namespace
}  // namespace zuro::testing
