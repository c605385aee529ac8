// GLV multiplication: the scalar split and recoding against GMP and known splits, and the
// point multiplication against plain double-and-add on G1 and G2 subgroup points.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "curve/glv.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

using testing::fr_modulus;
using testing::fr_of;
using testing::to_mpz;
using testing::value_of;

const mpz_class kX0{"8508c00000000001", 16};

mpz_class pow2(unsigned e) {
  mpz_class v = 1;
  return v << e;
}

Fr fr_minus_one() { return fr_neg(kFrOne); }

TEST(GlvConstants, AgreeWithGmp) {
  const mpz_class r = fr_modulus(), q = testing::fq_modulus();
  const mpz_class x0_squared = kX0 * kX0;
  EXPECT_EQ(r, x0_squared * x0_squared - x0_squared + 1);
  EXPECT_EQ(to_mpz(kGlvQ1), mpz_class(pow2(256) * x0_squared / r));
  EXPECT_EQ(to_mpz(kGlvQ2), mpz_class(pow2(256) / r));
  EXPECT_EQ(value_of(kGlvX0Squared), x0_squared);
  const mpz_class lambda = value_of(kGlvLambda);
  EXPECT_EQ(lambda, x0_squared - 1);
  EXPECT_EQ(mpz_class((lambda * lambda + lambda + 1) % r), 0);
  const mpz_class beta = value_of(kG1GlvBeta), beta2 = value_of(kG2GlvBeta);
  EXPECT_NE(beta, 1);
  EXPECT_EQ(mpz_class(beta * beta % q), beta2);
  EXPECT_EQ(mpz_class(beta * beta2 % q), 1);
}

TEST(GlvRoundProduct, MatchesGmpRounding) {
  testing::TestRng rng = testing::test_rng();
  std::vector<Fr> scalars{kFrZero,       kFrOne,           fr_minus_one(),  kGlvLambda,
                          kGlvX0Squared, fr_of(pow2(128)), fr_of(pow2(252))};
  for (int i = 0; i < 500; ++i) scalars.push_back(testing::random_fr(rng));
  for (const BigInt<3>& q : {kGlvQ1, kGlvQ2}) {
    for (const Fr& k : scalars) {
      const mpz_class expected = (value_of(k) * to_mpz(q) + pow2(255)) >> 256;
      EXPECT_EQ(value_of(glv_round_product(k, kGlvRoundingOffset, q)), expected) << value_of(k).get_str(16);
    }
  }
  // The largest quotients stay far below r: x0^2 with Q1 and 1 with Q2 at k = r - 1.
  EXPECT_EQ(value_of(glv_round_product(fr_minus_one(), kGlvRoundingOffset, kGlvQ1)), kX0 * kX0);
  EXPECT_EQ(value_of(glv_round_product(fr_minus_one(), kGlvRoundingOffset, kGlvQ2)), 1);
}

mpz_class signed_value(const GlvHalf& h) { return h.negated ? mpz_class(-value_of(h.value)) : value_of(h.value); }

TEST(GlvDecomposition, HalvesRecombineAndAreShort) {
  testing::TestRng rng = testing::test_rng();
  const mpz_class r = fr_modulus(), lambda = value_of(kGlvLambda);
  for (int i = 0; i < 2000; ++i) {
    const Fr k = testing::random_fr(rng);
    const GlvDecomposition split = glv_decompose(k);
    mpz_class combined = signed_value(split.k1) - lambda * signed_value(split.k2) - value_of(k);
    mpz_mod(combined.get_mpz_t(), combined.get_mpz_t(), r.get_mpz_t());
    EXPECT_EQ(combined, 0);
    EXPECT_LT(value_of(split.k1.value), pow2(127));
    EXPECT_LT(value_of(split.k2.value), pow2(127));
  }
}

// Splits computed with Python's integers from the rounding rule; the digit vectors follow the
// sign rules (d1 spells k1, d2 spells -k2).
TEST(GlvDecomposition, KnownSplitsAndDigitVectors) {
  struct Case {
    const char* name;
    Fr k;
    uint64_t k1;
    bool k1_negated;
    uint64_t k2;
    bool k2_negated;
    std::vector<int32_t> d1, d2;
  };
  const std::vector<Case> cases{
      {"0", kFrZero, 0, false, 0, false, {}, {}},
      {"1", kFrOne, 1, false, 0, false, {1}, {}},
      {"r-1", fr_minus_one(), 1, true, 0, false, {-1}, {}},
      {"lambda", kGlvLambda, 0, false, 1, true, {}, {1}},
      {"-lambda", fr_neg(kGlvLambda), 0, false, 1, false, {}, {-1}},
      {"x0^2", kGlvX0Squared, 1, false, 1, true, {1}, {1}},
      {"-5 lambda", fr_neg(fr_mul(fr_from_u64(5), kGlvLambda)), 0, false, 5, false, {}, {-5}},
  };
  for (const auto& c : cases) {
    const GlvDecomposition split = glv_decompose(c.k);
    EXPECT_EQ(split.k1.value, fr_from_u64(c.k1)) << c.name;
    EXPECT_EQ(split.k1.negated, c.k1_negated) << c.name;
    EXPECT_EQ(split.k2.value, fr_from_u64(c.k2)) << c.name;
    EXPECT_EQ(split.k2.negated, c.k2_negated) << c.name;
    const GlvDigits digits = glv_signed_digits(c.k);
    EXPECT_EQ(digits.d1, c.d1) << c.name;
    EXPECT_EQ(digits.d2, c.d2) << c.name;
  }
}

TEST(GlvWnaf, KnownRecodings) {
  const std::vector<std::pair<uint64_t, std::vector<int32_t>>> cases{
      {0, {}}, {1, {1}}, {15, {15}}, {16, {0, 0, 0, 0, 1}}, {17, {17 - 32, 0, 0, 0, 0, 1}}, {31, {-1, 0, 0, 0, 0, 1}},
  };
  for (const auto& [value, digits] : cases) {
    EXPECT_EQ(g1_wnaf_digits(fr_from_u64(value)), digits) << value;
    EXPECT_EQ(g2_wnaf_digits(fr_from_u64(value)), digits) << value;
  }
}

TEST(GlvWnaf, DigitsSpellTheValueInWindowForm) {
  testing::TestRng rng = testing::test_rng();
  std::vector<Fr> values{fr_minus_one(), fr_of(pow2(127) - 1), fr_of(pow2(126) + 31)};
  for (int i = 0; i < 300; ++i) {
    Fr v = testing::random_fr(rng);
    values.push_back(v);
    values.push_back(fr_of(value_of(v) % pow2(127)));  // a half-sized value
  }
  for (const Fr& h : values) {
    const std::vector<int32_t> digits = glv_wnaf_digits(h);
    mpz_class sum = 0;
    for (std::size_t i = digits.size(); i-- > 0;) sum = 2 * sum + digits[i];
    EXPECT_EQ(sum, value_of(h));
    ASSERT_FALSE(digits.empty());
    EXPECT_NE(digits.back(), 0);
    for (std::size_t i = 0; i < digits.size(); ++i) {
      if (digits[i] == 0) continue;
      EXPECT_TRUE(digits[i] % 2 != 0 && digits[i] >= -15 && digits[i] <= 15) << digits[i];
      for (std::size_t j = i + 1; j < std::min(i + 5, digits.size()); ++j) EXPECT_EQ(digits[j], 0);
    }
    if (value_of(h) < pow2(127)) {
      EXPECT_LE(digits.size(), 128u);
    }
  }
}

struct G1Ops {
  using Affine = G1Affine;
  using Projective = G1Projective;
  static Affine generator() { return kG1Generator; }
  static Projective mul_glv(const Projective& p, const Fr& k) { return g1_mul_glv(p, k); }
  static Projective mul_bits(const Affine& p, const Fr& k) { return g1_mul_bits(p, fr_to_uint(k)); }
  static Affine to_affine(const Projective& p) { return g1_to_affine(p); }
  static Affine endomorphism(const Affine& p) { return g1_endomorphism(p); }
  static auto one() { return kFqOne; }
};

struct G2Ops {
  using Affine = G2Affine;
  using Projective = G2Projective;
  static Affine generator() { return G2_GENERATOR; }
  static Projective mul_glv(const Projective& p, const Fr& k) { return g2_mul_glv(p, k); }
  static Projective mul_bits(const Affine& p, const Fr& k) {
    const Uint256 v = fr_to_uint(k);
    return g2_mul_bits(p, BitIterator::without_leading_zeros(v.limbs));
  }
  static Affine to_affine(const Projective& p) { return g2_to_affine(p); }
  static Affine endomorphism(const Affine& p) { return g2_endomorphism_table(std::vector<G2Affine>{p}).at(0); }
  static auto one() { return kFq2One; }
};

template <class Ops>
class GlvMul : public ::testing::Test {
 protected:
  using Affine = typename Ops::Affine;
  using Projective = typename Ops::Projective;

  // A random subgroup point in Jacobian form with Z not one.
  Projective random_point() { return Ops::mul_bits(Ops::generator(), testing::random_fr(rng_)); }

  testing::TestRng rng_ = testing::test_rng();
};

using GroupOps = ::testing::Types<G1Ops, G2Ops>;
TYPED_TEST_SUITE(GlvMul, GroupOps);

TYPED_TEST(GlvMul, EdgeScalarsGiveExactPoints) {
  using Ops = TypeParam;
  using Projective = typename Ops::Projective;
  const Projective p = this->random_point();
  const auto a = Ops::to_affine(p);
  EXPECT_EQ(Ops::mul_glv(p, kFrZero), Projective{});
  // One table entry added into zero: P itself with Z = one, or its negation.
  EXPECT_EQ(Ops::mul_glv(p, kFrOne), (Projective{a.x, a.y, Ops::one()}));
  EXPECT_EQ(Ops::mul_glv(p, fr_minus_one()), (Projective{a.x, CoordinateField<decltype(a.y)>::neg(a.y), Ops::one()}));
}

TYPED_TEST(GlvMul, PointAtInfinityGivesZero) {
  using Ops = TypeParam;
  using Projective = typename Ops::Projective;
  const Projective zeros[] = {Projective{}, Projective{Ops::one(), Ops::one(), {}}};
  for (const Projective& p : zeros) {
    for (const Fr& k : {kFrZero, kFrOne, fr_minus_one(), kGlvLambda, testing::random_fr(this->rng_)}) {
      EXPECT_EQ(Ops::mul_glv(p, k), Projective{});
    }
  }
}

TYPED_TEST(GlvMul, MatchesDoubleAndAdd) {
  using Ops = TypeParam;
  const mpz_class r = fr_modulus();
  std::vector<Fr> scalars{kFrZero,        kFrOne, fr_minus_one(), kGlvLambda, kGlvX0Squared, fr_neg(kGlvLambda),
                          fr_from_u64(31)};
  // Where the base-x0 split of G2 changes sign, and single non-zero parts.
  for (const mpz_class& v : {mpz_class((r - 1) / 2), mpz_class((r + 1) / 2), kX0, mpz_class(kX0 * kX0 * kX0),
                             mpz_class(kX0 - 1), mpz_class(r - kX0)})
    scalars.push_back(fr_of(v));
  for (int i = 0; i < 6; ++i) scalars.push_back(testing::random_fr(this->rng_));
  for (int point = 0; point < 2; ++point) {
    const auto p = this->random_point();
    const auto base = Ops::to_affine(p);
    for (const Fr& k : scalars) {
      EXPECT_EQ(Ops::to_affine(Ops::mul_glv(p, k)), Ops::to_affine(Ops::mul_bits(base, k))) << value_of(k).get_str(16);
    }
  }
  // The generator itself, given with Z = one.
  const Fr k = testing::random_fr(this->rng_);
  const auto g = Ops::generator();
  EXPECT_EQ(Ops::to_affine(Ops::mul_glv({g.x, g.y, Ops::one()}, k)), Ops::to_affine(Ops::mul_bits(g, k)));
}

// phi acts as lambda on the subgroup: an independent fact about beta and lambda.
TYPED_TEST(GlvMul, EndomorphismIsMultiplicationByLambda) {
  using Ops = TypeParam;
  for (int i = 0; i < 3; ++i) {
    const auto a = Ops::to_affine(this->random_point());
    EXPECT_EQ(Ops::endomorphism(a), Ops::to_affine(Ops::mul_bits(a, kGlvLambda)));
  }
  EXPECT_EQ(Ops::endomorphism(Ops::generator()), Ops::to_affine(Ops::mul_bits(Ops::generator(), kGlvLambda)));
  const typename Ops::Affine infinity{};
  EXPECT_TRUE(Ops::endomorphism(infinity).infinity);
}

// psi's constants against GMP, and psi as multiplication by x0 on the subgroup: the fact
// the four-way split of G2 rests on.
TEST(G2Psi, ConstantsAgreeWithGmp) {
  const mpz_class q = testing::fq_modulus();
  const mpz_class minus_five = q - 5;
  mpz_class cx, cy;
  const mpz_class ex = (q - 1) / 6, ey = (q - 1) / 4;
  mpz_powm(cx.get_mpz_t(), minus_five.get_mpz_t(), ex.get_mpz_t(), q.get_mpz_t());
  mpz_powm(cy.get_mpz_t(), minus_five.get_mpz_t(), ey.get_mpz_t(), q.get_mpz_t());
  EXPECT_EQ(value_of(kG2PsiCx), cx);
  EXPECT_EQ(value_of(kG2PsiCy), cy);
  EXPECT_EQ(value_of(kG2PsiMinusCx), q - cx);
  EXPECT_EQ(value_of(kG2PsiMinusCy), q - cy);
}

TEST(G2Psi, IsMultiplicationByX0OnTheSubgroup) {
  testing::TestRng rng = testing::test_rng();
  const Fr x0 = fr_from_u64(kGlvX0);
  std::vector<G2Affine> points{G2_GENERATOR};
  for (int i = 0; i < 3; ++i)
    points.push_back(G2Ops::to_affine(G2Ops::mul_bits(G2_GENERATOR, testing::random_fr(rng))));
  for (const G2Affine& a : points) {
    EXPECT_EQ(g2_psi(a), G2Ops::to_affine(G2Ops::mul_bits(a, x0)));
    EXPECT_TRUE(g2_is_on_curve(g2_psi(a)));
  }
  EXPECT_TRUE(g2_psi(G2Affine{}).infinity);
  const std::vector<G2Affine> images = g2_psi_table(points);
  ASSERT_EQ(images.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(images[i], g2_psi(points[i]));
}

mpz_class psi_combined(const GlvPsiSplit& split) {
  mpz_class v = 0;
  for (std::size_t i = 4; i-- > 0;) v = v * kX0 + mpz_class(std::to_string(split.parts[i]));
  return split.negated ? mpz_class(-v) : v;
}

TEST(GlvPsiSplit, PartsRecombineBelowX0) {
  testing::TestRng rng = testing::test_rng();
  const mpz_class r = fr_modulus();
  std::vector<Fr> scalars{kFrZero,
                          kFrOne,
                          fr_minus_one(),
                          kGlvLambda,
                          kGlvX0Squared,
                          fr_of((r - 1) / 2),
                          fr_of((r + 1) / 2),
                          fr_of(kX0 * kX0 * kX0 * (kX0 - 1))};
  for (int i = 0; i < 2000; ++i) scalars.push_back(testing::random_fr(rng));
  for (const Fr& k : scalars) {
    const GlvPsiSplit split = glv_psi_split(k);
    mpz_class diff = psi_combined(split) - value_of(k);
    mpz_mod(diff.get_mpz_t(), diff.get_mpz_t(), r.get_mpz_t());
    EXPECT_EQ(diff, 0) << value_of(k).get_str(16);
    for (uint64_t part : split.parts) EXPECT_LT(part, kGlvX0);
    EXPECT_EQ(split.negated, value_of(k) > (r - 1) / 2) << value_of(k).get_str(16);
  }
}

TEST(GlvPsiSplit, KnownSplits) {
  const mpz_class r = fr_modulus();
  const uint64_t x = kGlvX0;
  struct Case {
    const char* name;
    Fr k;
    std::array<uint64_t, 4> parts;
    bool negated;
  };
  const std::vector<Case> cases{
      {"0", kFrZero, {0, 0, 0, 0}, false},          {"1", kFrOne, {1, 0, 0, 0}, false},
      {"r-1", fr_minus_one(), {1, 0, 0, 0}, true},  {"x0-1", fr_from_u64(x - 1), {x - 1, 0, 0, 0}, false},
      {"x0", fr_from_u64(x), {0, 1, 0, 0}, false},  {"-x0", fr_of(r - kX0), {0, 1, 0, 0}, true},
      {"x0^2", kGlvX0Squared, {0, 0, 1, 0}, false}, {"lambda", kGlvLambda, {x - 1, x - 1, 0, 0}, false},
  };
  for (const auto& c : cases) {
    const GlvPsiSplit split = glv_psi_split(c.k);
    EXPECT_EQ(split.parts, c.parts) << c.name;
    EXPECT_EQ(split.negated, c.negated) << c.name;
  }
}

TEST(G2AddTableEntry, AddsSignedOddMultiples) {
  std::vector<G2Affine> table;
  for (uint64_t m = 1; m <= 15; m += 2)
    table.push_back(G2Ops::to_affine(G2Ops::mul_bits(G2_GENERATOR, fr_from_u64(m))));
  const G2Projective start = G2Ops::mul_bits(G2_GENERATOR, fr_from_u64(100));
  for (int32_t d : {1, -1, 5, -3, 15, -15}) {
    G2Projective acc = start;
    g2_add_table_entry(table, d, acc);
    const Fr expected = d > 0 ? fr_from_u64(100 + d) : fr_from_u64(100 - static_cast<uint64_t>(-d));
    EXPECT_EQ(g2_to_affine(acc), G2Ops::to_affine(G2Ops::mul_bits(G2_GENERATOR, expected))) << d;
  }
  G2Projective acc = start;
  g2_add_table_entry(table, 0, acc);
  EXPECT_EQ(acc, start);
  // A digit beyond the table stops the process instead of reading past it.
  EXPECT_DEATH(g2_add_table_entry(table, 17, acc), "index out of bounds: the len is 8 but the index is 8");
}

TEST(G2EndomorphismTable, MapsEachEntry) {
  std::vector<G2Affine> points{G2Affine{}, G2_GENERATOR,
                               G2Ops::to_affine(G2Ops::mul_bits(G2_GENERATOR, fr_from_u64(7)))};
  const std::vector<G2Affine> images = g2_endomorphism_table(points);
  ASSERT_EQ(images.size(), points.size());
  EXPECT_TRUE(images[0].infinity);
  for (std::size_t i = 1; i < points.size(); ++i) {
    EXPECT_EQ(images[i], G2Ops::to_affine(G2Ops::mul_bits(points[i], kGlvLambda)));
  }
  EXPECT_TRUE(g2_endomorphism_table({}).empty());
}

}  // namespace
}  // namespace zuro
