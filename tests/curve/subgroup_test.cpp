// The endomorphism test of G1 membership against plain multiplication by r, and the G2
// test, on points inside and outside the prime-order subgroups.
#include <gtest/gtest.h>

#include "curve/g1_from_x.h"
#include "curve/g1_subgroup.h"
#include "curve/g2_encoding.h"
#include "curve/g2_subgroup.h"
#include "field/fq_encoding.h"
#include "support/point_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

bool times_r_is_zero(const G1Affine& p) { return g1_mul_bits(p, kFrModulus).is_zero(); }

// A curve point with a random x, not multiplied by the cofactor, so (with overwhelming
// probability) outside the subgroup.
G1Affine random_g1_curve_point(TestRng& rng) {
  while (true) {
    const Fq x = random_fq(rng);
    if (!is_square_mod_q(g1_rhs(value_of(x)))) continue;
    return *g1_affine_from_x_coordinate(x, rng() & 1);
  }
}

TEST(G1Subgroup, ConstantsAgreeWithGmp) {
  const mpz_class beta = value_of(kG1EndomorphismBeta);
  EXPECT_NE(beta, 1);
  EXPECT_EQ(mod_q(beta * beta * beta), 1);
  EXPECT_EQ(to_mpz(kX0Squared), kX0 * kX0);
  const mpz_class x0sq = kX0 * kX0;
  EXPECT_EQ((x0sq * (x0sq - 1) + 1) % kR, 0) << "x0^2 (x0^2 - 1) = -1 mod r";
  // beta is the cube root whose map acts as x0^2 - 1 on the subgroup (the other root
  // would act as its square).
  const G1Affine phi_g{fq_mul(kG1Generator.x, kG1EndomorphismBeta), kG1Generator.y, false};
  EXPECT_EQ(g1_to_affine(g1_mul_bits(kG1Generator, uint256_of(x0sq - 1))), phi_g);
}

TEST(G1Subgroup, AgreesWithMultiplicationByR) {
  TestRng rng = test_rng();
  const mpz_class cofactor = (kX0 - 1) * (kX0 - 1) / 3;
  ASSERT_EQ(cofactor * kR, kQ - kX0) << "#E(Fq) = q + 1 - (x0 + 1)";
  int outside = 0;
  for (int i = 0; i < 20; ++i) {
    const G1Affine in = random_g1_subgroup_point(rng);
    EXPECT_TRUE(g1_is_in_subgroup(in));
    EXPECT_TRUE(times_r_is_zero(in));
    EXPECT_TRUE(g1_affine_check(in));

    const G1Affine out = random_g1_curve_point(rng);
    ASSERT_TRUE(g1_is_on_curve(out));
    EXPECT_EQ(g1_is_in_subgroup(out), times_r_is_zero(out));
    outside += !g1_is_in_subgroup(out);
    auto check = g1_affine_check(out);
    EXPECT_EQ(check.has_value(), g1_is_in_subgroup(out));

    // Clearing the cofactor moves it into the subgroup.
    const G1Affine cleared = g1_to_affine(g1_mul_bits(out, uint256_of(cofactor)));
    EXPECT_TRUE(g1_is_in_subgroup(cleared));
    EXPECT_TRUE(times_r_is_zero(cleared));
  }
  EXPECT_EQ(outside, 20);
}

TEST(G1Subgroup, SmallOrderAndOffCurvePoints) {
  struct Case {
    const char* name;
    G1Affine p;
    bool in_subgroup;
    bool check_passes;
  };
  const Case cases[] = {
      {"infinity", g1_to_affine(g1_zero()), true, true},
      {"infinity with odd coordinates", g1_point(5, 7, true), true, true},
      {"generator", kG1Generator, true, true},
      {"(0, 1) of order 3", g1_point(0, 1), false, false},
      {"(0, -1) of order 3", g1_point(0, kQ - 1), false, false},
      {"(-1, 0) of order 2", g1_point(kQ - 1, 0), false, false},
      // Off the curve: the check fails whatever the subgroup test says.
      {"(1, 1) off the curve", g1_point(1, 1), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.p.infinity || g1_is_on_curve(c.p)) {
      EXPECT_EQ(g1_is_in_subgroup(c.p), c.in_subgroup);
      EXPECT_EQ(times_r_is_zero(c.p), c.in_subgroup);
    }
    auto check = g1_affine_check(c.p);
    EXPECT_EQ(check.has_value(), c.check_passes);
    if (!check) {
      EXPECT_EQ(error_text(check.error()), kInvalidDataText);
    }
  }
}

TEST(G2Subgroup, GeneratorMultiplesPassRandomCurvePointsFail) {
  TestRng rng = test_rng();
  EXPECT_TRUE(g2_is_in_subgroup(G2_GENERATOR));
  EXPECT_TRUE(g2_is_in_subgroup(G2Affine{}));
  EXPECT_TRUE(g2_affine_check(G2Affine{}));
  for (int i = 0; i < 5; ++i) {
    const G2Affine p = g2_to_affine(g2_mul_bits(G2_GENERATOR, BitIterator::plain(random_scalar(rng).limbs)));
    EXPECT_TRUE(g2_is_in_subgroup(p));
    EXPECT_TRUE(g2_affine_check(p));
  }
  // Curve points from random x: the G2 cofactor is huge, so these lie outside.
  int found = 0;
  while (found < 5) {
    std::vector<uint8_t> bytes = concat(le_bytes(value_of(random_fq(rng)), 48), le_bytes(value_of(random_fq(rng)), 48));
    ByteCursor cursor(bytes);
    auto p = read_g2_affine(cursor, Compress::Yes, Validate::No);
    if (!p) continue;
    ++found;
    ASSERT_TRUE(g2_int_on_curve(fq2_int_of(p.value().x), fq2_int_of(p.value().y)));
    EXPECT_FALSE(g2_is_in_subgroup(p.value()));
    auto check = g2_affine_check(p.value());
    ASSERT_FALSE(check);
    EXPECT_EQ(error_text(check.error()), kInvalidDataText);
  }
}

}  // namespace
}  // namespace zuro::testing
