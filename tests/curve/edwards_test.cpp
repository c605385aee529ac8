// Address points on the twisted Edwards curve over Fr: the group law against a GMP affine
// oracle, the subgroup order, recovery of y from x, and the 32-byte x form.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/byte_cursor.h"
#include "base/invariant_stop.h"
#include "curve/edwards.h"
#include "curve/edwards_encoding.h"
#include "curve/edwards_recovery.h"
#include "field/fr_encoding.h"
#include "field/fr_sqrt.h"
#include "support/edwards_gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

using testing::EdwardsOracle;
using testing::OraclePoint;
using testing::fr_of;
using testing::random_fr;
using testing::to_mpz;
using testing::value_of;

const EdwardsOracle kOracle;
const mpz_class kN = to_mpz(kEdwardsSubgroupOrder);
const Fr kFrMinusOne = fr_neg(kFrOne);

Fr fr(uint64_t v) { return fr_from_u64(v); }

std::string recovery_error_text(const Fr& x) {
  return "Failed to recover an affine group from an x-coordinate of " + value_of(x).get_str() + "field";
}

// k p by our own doubling and mixed addition, from the top set bit of k.
EdwardsProjective mul(const EdwardsAffine& p, const Uint256& k) {
  EdwardsProjective acc = kEdwardsIdentity;
  auto bits = BitIterator::without_leading_zeros(k.limbs);
  while (auto bit = bits.next()) {
    edwards_double_in_place(acc);
    if (*bit) edwards_add_assign_mixed(acc, p);
  }
  return acc;
}

// The same point with every coordinate scaled by lambda, so Z is no longer one.
EdwardsProjective scaled(const EdwardsAffine& p, const Fr& lambda) {
  EdwardsProjective q = edwards_from_affine(p);
  for (Fr* c : {&q.x, &q.y, &q.t, &q.z}) fr_mul_in_place(*c, lambda);
  return q;
}

Fr random_nonzero_fr(testing::TestRng& rng) {
  Fr v;
  do v = random_fr(rng);
  while (v.is_zero());
  return v;
}

EdwardsAffine random_curve_point(testing::TestRng& rng) {
  while (true) {
    if (auto p = edwards_affine_from_x_coordinate(random_fr(rng), rng() & 1)) return *p;
  }
}

// Four times a curve point: the cofactor cleared, so a point of the prime subgroup.
EdwardsAffine random_subgroup_point(testing::TestRng& rng) {
  EdwardsProjective p = edwards_from_affine(random_curve_point(rng));
  edwards_double_in_place(p);
  edwards_double_in_place(p);
  return edwards_to_affine(p);
}

bool oracle_in_subgroup(const EdwardsAffine& p) { return kOracle.is_identity(kOracle.mul(kOracle.of(p), kN)); }

// The two points of order 4, (+-sqrt(-1), 0), and the point (0, -1) of order 2.
const Fr kSqrtMinusOne = *fr_sqrt(kFrMinusOne);
const EdwardsAffine kOrderTwo{kFrZero, kFrMinusOne, kFrZero};
const EdwardsAffine kOrderFour{kSqrtMinusOne, kFrZero, kFrZero};

TEST(EdwardsConstants, CoefficientAndSubgroupOrder) {
  EXPECT_EQ(value_of(kEdwardsCoeffD), 3021);
  const mpz_class r = testing::fr_modulus();
  // Completeness of the formulas rests on a = -1 being a square and d not.
  EXPECT_EQ(mpz_legendre(mpz_class(r - 1).get_mpz_t(), r.get_mpz_t()), 1);
  EXPECT_EQ(mpz_legendre(mpz_class(3021).get_mpz_t(), r.get_mpz_t()), -1);

  EXPECT_EQ(kN, mpz_class("2111115437357092606062206234695386632838870926408408195193685246394721360383"));
  EXPECT_EQ(mpz_sizeinbase(kN.get_mpz_t(), 2), 251u);
  EXPECT_GT(mpz_probab_prime_p(kN.get_mpz_t(), 40), 0);
  // 4n is a possible group order over Fr: within the Hasse bound |#E - (r + 1)| <= 2 sqrt(r).
  mpz_class gap = abs(4 * kN - (r + 1));
  EXPECT_LE(gap * gap, 4 * r);
}

TEST(EdwardsIdentity, TestNeedsAllFourConditions) {
  struct Case {
    EdwardsProjective p;
    bool identity;
  };
  const Case cases[] = {
      {kEdwardsIdentity, true},
      {{kFrZero, fr(5), kFrZero, fr(5)}, true},
      {{kFrZero, kFrMinusOne, kFrZero, kFrMinusOne}, true},
      {{kFrZero, kFrZero, kFrZero, kFrZero}, false},
      {{kFrZero, kFrMinusOne, kFrZero, kFrOne}, false},
      {{kFrOne, kFrOne, kFrZero, kFrOne}, false},
      {{kFrZero, kFrOne, kFrOne, kFrOne}, false},
      {{kFrZero, kFrOne, kFrZero, fr(2)}, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(edwards_is_identity(cases[i].p), cases[i].identity) << i;
}

TEST(EdwardsGroupLaw, MixedAdditionMatchesAffineAdditionLaw) {
  testing::TestRng rng = testing::test_rng();
  std::vector<EdwardsAffine> points{kEdwardsAffineIdentity, kOrderTwo, kOrderFour};
  for (int i = 0; i < 12; ++i) points.push_back(random_curve_point(rng));
  for (const auto& p : points) ASSERT_TRUE(kOracle.on_curve(kOracle.of(p)));

  for (const auto& p : points) {
    for (const auto& q : points) {
      EdwardsProjective sum = scaled(p, random_nonzero_fr(rng));
      edwards_add_assign_mixed(sum, q);
      ASSERT_FALSE(sum.z.is_zero());
      EXPECT_EQ(kOracle.of(sum), kOracle.add(kOracle.of(p), kOracle.of(q)));
      // The extended invariant T Z = X Y survives.
      EXPECT_EQ(fr_mul(sum.t, sum.z), fr_mul(sum.x, sum.y));
    }
  }
}

TEST(EdwardsGroupLaw, DoublingEqualsMixedSelfAddition) {
  testing::TestRng rng = testing::test_rng();
  std::vector<EdwardsAffine> points{kEdwardsAffineIdentity, kOrderTwo, kOrderFour};
  for (int i = 0; i < 12; ++i) points.push_back(random_curve_point(rng));
  for (const auto& p : points) {
    EdwardsProjective doubled = scaled(p, random_nonzero_fr(rng));
    edwards_double_in_place(doubled);
    EdwardsProjective added = edwards_from_affine(p);
    edwards_add_assign_mixed(added, p);
    EXPECT_EQ(edwards_to_affine(doubled), edwards_to_affine(added));
    EXPECT_EQ(kOracle.of(doubled), kOracle.add(kOracle.of(p), kOracle.of(p)));
    EXPECT_EQ(fr_mul(doubled.t, doubled.z), fr_mul(doubled.x, doubled.y));
  }
  // The small torsion doubles down to the identity.
  EdwardsProjective t = edwards_from_affine(kOrderFour);
  edwards_double_in_place(t);
  EXPECT_EQ(edwards_to_affine(t), kOrderTwo);
  edwards_double_in_place(t);
  EXPECT_TRUE(edwards_is_identity(t));
}

TEST(EdwardsGroupLaw, SubgroupOrderAndCofactorFour) {
  testing::TestRng rng = testing::test_rng();
  Uint256 four_n{};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(bigint_add(four_n, kEdwardsSubgroupOrder), 0u);
  ASSERT_EQ(to_mpz(four_n), 4 * kN);

  for (int i = 0; i < 8; ++i) {
    const EdwardsAffine q = random_curve_point(rng);
    EXPECT_TRUE(edwards_is_identity(mul(q, four_n)));
    EXPECT_TRUE(kOracle.is_identity(kOracle.mul(kOracle.of(q), 4 * kN)));

    const EdwardsAffine p = random_subgroup_point(rng);
    ASSERT_NE(p, kEdwardsAffineIdentity);
    EXPECT_TRUE(edwards_is_identity(mul(p, kEdwardsSubgroupOrder)));
    EXPECT_TRUE(oracle_in_subgroup(p));
    // n is prime, so a non-identity point killed by n has order exactly n.
  }
  for (const auto& torsion : {kOrderTwo, kOrderFour}) {
    EXPECT_FALSE(edwards_is_identity(mul(torsion, kEdwardsSubgroupOrder)));
    EXPECT_TRUE(edwards_is_identity(mul(torsion, four_n)));
  }
}

TEST(EdwardsSubgroup, CheckAgreesWithOracle) {
  EXPECT_TRUE(edwards_is_in_subgroup(kEdwardsAffineIdentity));
  EXPECT_FALSE(edwards_is_in_subgroup(kOrderTwo));
  EXPECT_FALSE(edwards_is_in_subgroup(kOrderFour));

  testing::TestRng rng = testing::test_rng();
  int inside = 0, outside = 0;
  for (int i = 0; i < 24; ++i) {
    const EdwardsAffine q = random_curve_point(rng);
    const bool expected = oracle_in_subgroup(q);
    EXPECT_EQ(edwards_is_in_subgroup(q), expected);
    (expected ? inside : outside)++;
    const EdwardsAffine p = random_subgroup_point(rng);
    EXPECT_TRUE(edwards_is_in_subgroup(p));
    ++inside;
    // A subgroup point plus the order-2 point leaves the subgroup.
    EdwardsProjective shifted = edwards_from_affine(p);
    edwards_add_assign_mixed(shifted, kOrderTwo);
    EXPECT_FALSE(edwards_is_in_subgroup(edwards_to_affine(shifted)));
    ++outside;
  }
  EXPECT_GT(inside, 0);
  EXPECT_GT(outside, 0);
}

TEST(EdwardsRecovery, CandidatesAreTheTwoRootsOrderedByValue) {
  testing::TestRng rng = testing::test_rng();
  int with_root = 0;
  for (int i = 0; i < 32; ++i) {
    const Fr x = random_fr(rng);
    const auto big = edwards_affine_from_x_coordinate(x, true);
    const auto small = edwards_affine_from_x_coordinate(x, false);
    ASSERT_EQ(big.has_value(), small.has_value());
    // y^2 = (1 + x^2) / (1 - 3021 x^2) has a root exactly when the ratio is a residue.
    const mpz_class vx = value_of(x);
    const mpz_class ratio = kOracle.mod((1 + vx * vx) * kOracle.inv(1 - 3021 * vx * vx));
    EXPECT_EQ(big.has_value(), mpz_legendre(ratio.get_mpz_t(), kOracle.r.get_mpz_t()) != -1);
    if (!big) continue;
    ++with_root;
    for (const auto& p : {*big, *small}) {
      EXPECT_EQ(p.x, x);
      EXPECT_EQ(p.t, fr_mul(p.x, p.y));
      EXPECT_TRUE(kOracle.on_curve(kOracle.of(p)));
    }
    EXPECT_EQ(small->y, fr_neg(big->y));
    EXPECT_GT(value_of(big->y), value_of(small->y));
  }
  EXPECT_GT(with_root, 0);
  EXPECT_LT(with_root, 32);
}

// Small x values picked by the oracle: one whose ratio is a non-residue, one whose subgroup
// point has the smaller y, one whose subgroup point has the larger y.
struct OracleFinds {
  Fr non_residue, smaller_inside, larger_inside;
};

std::optional<OracleFinds> find_small_x_cases() {
  std::optional<Fr> non_residue, smaller_inside, larger_inside;
  for (uint64_t v = 1; v < 1000 && !(non_residue && smaller_inside && larger_inside); ++v) {
    const Fr x = fr(v);
    const mpz_class ratio = kOracle.mod((1 + v * v) * kOracle.inv(1 - mpz_class(3021) * v * v));
    if (mpz_legendre(ratio.get_mpz_t(), kOracle.r.get_mpz_t()) == -1) {
      if (!non_residue) non_residue = x;
      continue;
    }
    const auto big = edwards_affine_from_x_coordinate(x, true);
    const auto small = edwards_affine_from_x_coordinate(x, false);
    const bool big_in = oracle_in_subgroup(*big), small_in = oracle_in_subgroup(*small);
    EXPECT_FALSE(big_in && small_in) << v;
    if (small_in && !smaller_inside) smaller_inside = x;
    if (big_in && !larger_inside) larger_inside = x;
  }
  if (!(non_residue && smaller_inside && larger_inside)) return std::nullopt;
  return OracleFinds{*non_residue, *smaller_inside, *larger_inside};
}

TEST(EdwardsRecovery, EdgeCases) {
  const auto found = find_small_x_cases();
  ASSERT_TRUE(found.has_value());
  const OracleFinds& finds = *found;
  struct Case {
    const char* name;
    Fr x;
    bool greatest_in_subgroup;  // which candidate is expected, when one is
    bool fails;
  };
  const Case cases[] = {
      {"zero: (0, -1) is rejected, the identity taken", kFrZero, false, false},
      {"sqrt(-1): ratio 0, y = 0 of order 4", kSqrtMinusOne, false, true},
      {"-sqrt(-1)", fr_neg(kSqrtMinusOne), false, true},
      {"ratio a non-residue", finds.non_residue, false, true},
      {"larger root outside, smaller inside", finds.smaller_inside, false, false},
      {"larger root inside", finds.larger_inside, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = edwards_point_from_x_coordinate(c.x);
    if (c.fails) {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error().message, recovery_error_text(c.x));
      continue;
    }
    ASSERT_TRUE(result.has_value());
    const auto expected = edwards_affine_from_x_coordinate(c.x, c.greatest_in_subgroup);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(result.value(), (EdwardsProjective{expected->x, expected->y, expected->t, kFrOne}));
    EXPECT_TRUE(oracle_in_subgroup(*expected));
  }

  EXPECT_EQ(edwards_point_from_x_coordinate(kFrZero).value(), kEdwardsIdentity);
  for (bool greatest : {true, false}) {
    EXPECT_EQ(edwards_affine_from_x_coordinate(kSqrtMinusOne, greatest), kOrderFour);
    EXPECT_FALSE(edwards_affine_from_x_coordinate(finds.non_residue, greatest).has_value());
  }
  EXPECT_EQ(edwards_affine_from_x_coordinate(kFrZero, true), kOrderTwo);
  EXPECT_EQ(edwards_affine_from_x_coordinate(kFrZero, false), kEdwardsAffineIdentity);
}

TEST(EdwardsRecovery, ErrorTextEndsInDecimalAndSuffix) {
  // A value of full width, so every decimal digit of the message is checked against GMP.
  // About half of all x have no point; draw until eight of them are checked.
  testing::TestRng rng = testing::test_rng();
  int failures = 0;
  for (int draws = 0; failures < 8; ++draws) {
    ASSERT_LT(draws, 1000) << "random x values keep having points";
    const Fr x = random_fr(rng);
    const auto result = edwards_point_from_x_coordinate(x);
    if (result.has_value()) continue;
    ++failures;
    EXPECT_EQ(result.error().message, recovery_error_text(x));
  }
  // For x = 5 the ratio 26 / (1 - 75525) is a non-residue, so no point exists.
  const mpz_class ratio5 = kOracle.mod(26 * kOracle.inv(1 - 3021 * 25));
  ASSERT_EQ(mpz_legendre(ratio5.get_mpz_t(), kOracle.r.get_mpz_t()), -1);
  EXPECT_EQ(edwards_point_from_x_coordinate(fr(5)).error().message,
            "Failed to recover an affine group from an x-coordinate of 5field");
}

TEST(EdwardsToAffine, IdentityCopyAndInversePaths) {
  EXPECT_EQ(edwards_to_affine({kFrZero, fr(5), kFrZero, fr(5)}), kEdwardsAffineIdentity);
  EXPECT_EQ(edwards_to_affine({fr(2), fr(3), fr(6), kFrOne}), (EdwardsAffine{fr(2), fr(3), fr(6)}));
  // The copy path trusts T as stored, even when it is not X Y.
  EXPECT_EQ(edwards_to_affine({fr(2), fr(3), fr(7), kFrOne}), (EdwardsAffine{fr(2), fr(3), fr(7)}));

  testing::TestRng rng = testing::test_rng();
  for (int i = 0; i < 8; ++i) {
    const EdwardsAffine p = random_curve_point(rng);
    EXPECT_EQ(edwards_to_affine(scaled(p, random_nonzero_fr(rng))), p);
  }
}

TEST(EdwardsToAffineDeathTest, ZeroZStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(edwards_to_affine({fr(1), fr(2), fr(3), kFrZero}), "called `Option::unwrap\\(\\)` on a `None` value");
  // X = 0, Y = Z = 0 is not the identity either.
  EXPECT_DEATH(edwards_to_affine({kFrZero, kFrZero, kFrZero, kFrZero}),
               "called `Option::unwrap\\(\\)` on a `None` value");
}

std::vector<uint8_t> le_bytes_of(const mpz_class& v) {
  std::vector<uint8_t> out(32, 0);
  size_t count = 0;
  mpz_export(out.data(), &count, -1, 1, 0, 0, v.get_mpz_t());
  return out;
}

TEST(EdwardsEncoding, IdentityIsThirtyTwoZeroBytes) {
  EXPECT_EQ(edwards_x_to_bytes(edwards_point_from_x_coordinate(kFrZero).value()), std::vector<uint8_t>(32, 0));
  EXPECT_EQ(edwards_x_to_bytes({kFrZero, fr(9), kFrZero, fr(9)}), std::vector<uint8_t>(32, 0));
}

TEST(EdwardsEncoding, SubgroupPointsRoundTripThroughTheirBytes) {
  testing::TestRng rng = testing::test_rng();
  for (int i = 0; i < 12; ++i) {
    const EdwardsAffine p = random_subgroup_point(rng);
    const EdwardsProjective unnormalised = scaled(p, random_nonzero_fr(rng));
    ASSERT_NE(unnormalised.z, kFrOne);

    const std::vector<uint8_t> bytes = edwards_x_to_bytes(edwards_from_affine(p));
    EXPECT_EQ(bytes, le_bytes_of(value_of(p.x)));
    EXPECT_EQ(bytes[31] >> 5, 0);
    EXPECT_EQ(edwards_x_to_bytes(unnormalised), bytes);

    std::vector<uint8_t> buffer{0xaa, 0xbb};
    ASSERT_TRUE(write_edwards_x(unnormalised, buffer).has_value());
    ASSERT_EQ(buffer.size(), 34u);
    EXPECT_EQ(buffer[0], 0xaa);
    EXPECT_EQ(buffer[1], 0xbb);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), buffer.begin() + 2));

    ByteCursor cursor(bytes);
    const auto x = read_fr(cursor);
    ASSERT_TRUE(x.has_value());
    const auto decoded = edwards_point_from_x_coordinate(x.value());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded.value(), (EdwardsProjective{p.x, p.y, fr_mul(p.x, p.y), kFrOne}));
  }
}

}  // namespace
}  // namespace zuro
