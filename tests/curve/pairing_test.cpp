// The pairing: line preparation against the curve's geometry, the final exponentiation
// against a plain power, bilinearity, the entry forms, and independent reference values.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "curve/pairing.h"
#include "curve/pairing_constants.h"
#include "support/point_oracle.h"
#include "support/test_rng.h"
#include "support/tower_samples.h"
#include "support/tower_vectors.h"

namespace zuro::testing {
namespace {

const mpz_class q = fq_modulus();
const mpz_class r = fr_modulus();
// 3 (q^12 - 1) / r: the exponent the pairing value carries.
const mpz_class kFinalExponent = [] {
  mpz_class q12;
  mpz_pow_ui(q12.get_mpz_t(), q.get_mpz_t(), 12);
  return mpz_class(3 * (q12 - 1) / r);
}();

G1Projective g1_times(const Uint256& k) { return g1_mul_bits(kG1Generator, k); }
G2Projective g2_times(const Uint256& k) {
  return g2_mul_bits(G2_GENERATOR, BitIterator::without_leading_zeros(k.limbs));
}

Fq2 times3(const Fq2& a) {
  Fq2 r = a;
  fq2_double_in_place(r);
  fq2_add_assign(r, a);
  return r;
}

// L0 T.y + L1 T.x + L2: zero when the line passes through the twist point T.
Fq2 line_at(const G2LineCoeffs& l, const G2Affine& t) {
  Fq2 v = fq2_mul(l[0], t.y);
  fq2_add_assign(v, fq2_mul(l[1], t.x));
  fq2_add_assign(v, l[2]);
  return v;
}

// 2 T.y L1 + 3 T.x^2 L0: zero when the line's slope -L1/L0 is the tangent slope 3x^2/(2y).
Fq2 tangent_defect(const G2LineCoeffs& l, const G2Affine& t) {
  Fq2 ty2 = t.y;
  fq2_double_in_place(ty2);
  Fq2 v = fq2_mul(ty2, l[1]);
  fq2_add_assign(v, fq2_mul(times3(fq2_square(t.x)), l[0]));
  return v;
}

TEST(G2Prepare, PointAtInfinityHasNoLines) {
  const G2Prepared prepared = g2_prepare(G2Affine{});
  EXPECT_TRUE(prepared.infinity);
  EXPECT_TRUE(prepared.line_coeffs.empty());
  // Any set flag counts, whatever the coordinates.
  G2Affine flagged = G2_GENERATOR;
  flagged.infinity = true;
  EXPECT_TRUE(g2_prepare_lines(flagged).infinity);
  EXPECT_TRUE(g2_prepare_lines(flagged).line_coeffs.empty());
}

TEST(G2Prepare, FirstTripleIsTheTangentAtQ) {
  TestRng rng = test_rng();
  for (const G2Affine& point : {G2_GENERATOR, g2_to_affine(g2_times(random_scalar(rng)))}) {
    const G2Prepared prepared = g2_prepare(point);
    EXPECT_FALSE(prepared.infinity);
    ASSERT_EQ(prepared.line_coeffs.size(), 69u);
    // (-2 qy, 3 qx^2, 3 b' - qy^2)
    Fq2 minus_2y = fq2_neg(point.y);
    fq2_double_in_place(minus_2y);
    Fq2 third = times3(G2_COEFF_B);
    fq2_sub_assign(third, fq2_square(point.y));
    const G2LineCoeffs expected{minus_2y, times3(fq2_square(point.x)), third};
    EXPECT_EQ(prepared.line_coeffs[0], expected);
    EXPECT_EQ(g2_prepare_lines(point).line_coeffs, prepared.line_coeffs);
  }
}

// Follows the running point T through x's bits with the Jacobian group law: every doubling
// triple is the tangent at T, every addition triple the chord through T and Q.
TEST(G2Prepare, TriplesAreTheLinesOfTheLoop) {
  TestRng rng = test_rng();
  const G2Affine point = g2_to_affine(g2_times(random_scalar(rng)));
  const G2Prepared prepared = g2_prepare(point);
  ASSERT_EQ(prepared.line_coeffs.size(), 69u);
  G2Projective t = g2_from_affine(point);
  std::size_t next = 0, additions = 0;
  for (int bit = 62; bit >= 0; --bit) {
    const G2Affine ta = g2_to_affine(t);
    const G2LineCoeffs& dbl = prepared.line_coeffs.at(next++);
    EXPECT_TRUE(line_at(dbl, ta).is_zero()) << bit;
    EXPECT_TRUE(tangent_defect(dbl, ta).is_zero()) << bit;
    EXPECT_FALSE(dbl[0].is_zero()) << bit;
    g2_double_in_place(t);
    if ((kPairingX >> bit) & 1) {
      const G2Affine tb = g2_to_affine(t);
      const G2LineCoeffs& add = prepared.line_coeffs.at(next++);
      EXPECT_TRUE(line_at(add, tb).is_zero()) << bit;
      EXPECT_TRUE(line_at(add, point).is_zero()) << bit;
      EXPECT_FALSE(add[0].is_zero()) << bit;
      g2_add_assign_mixed(t, point);
      ++additions;
    }
  }
  EXPECT_EQ(next, 69u);
  EXPECT_EQ(additions, 6u);
  // The first addition triple follows the doublings of bits 62 down to 58.
  EXPECT_TRUE(line_at(prepared.line_coeffs[5], point).is_zero());
  EXPECT_FALSE(line_at(prepared.line_coeffs[4], point).is_zero());
}

TEST(MillerLoop, PointAtInfinityOnEitherSideGivesOne) {
  const G2Prepared q = g2_prepare(G2_GENERATOR);
  EXPECT_EQ(miller_loop(g1_prepare(G1Affine{}), q), kFq12One);
  EXPECT_EQ(miller_loop(g1_prepare(kG1Generator), g2_prepare(G2Affine{})), kFq12One);
  // A point at infinity is skipped before its (empty) list is read.
  EXPECT_EQ(miller_loop(g1_prepare(G1Affine{}), G2Prepared{}), kFq12One);
}

TEST(MillerLoopDeathTest, RunningOutOfTriplesStops) {
  G2Prepared short_list = g2_prepare(G2_GENERATOR);
  short_list.line_coeffs.pop_back();
  EXPECT_DEATH(miller_loop(g1_prepare(kG1Generator), short_list), "called `Option::unwrap\\(\\)` on a `None` value");
  G2Prepared empty_finite;
  empty_finite.infinity = false;
  EXPECT_DEATH(miller_loop(g1_prepare(kG1Generator), empty_finite), "called `Option::unwrap\\(\\)` on a `None` value");
}

TEST(FinalExponentiation, OneZeroAndPlainPower) {
  EXPECT_EQ(final_exponentiation(kFq12One), kFq12One);
  EXPECT_FALSE(final_exponentiation(kFq12Zero).has_value());
  TestRng rng = test_rng();
  const Fq12 f = random_fq12(rng);
  const std::optional<Fq12> e = final_exponentiation(f);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(*e, fq12_pow(f, kFinalExponent));
  EXPECT_TRUE(fully_reduced(*e));
  // A Miller loop value too.
  const Fq12 m = miller_loop(g1_prepare(kG1Generator), g2_prepare(G2_GENERATOR));
  EXPECT_EQ(*final_exponentiation(m), fq12_pow(m, kFinalExponent));
}

TEST(Pairing, PointAtInfinityGivesOneInBothForms) {
  EXPECT_EQ(pairing(g1_zero(), G2_GENERATOR), kFq12One);
  EXPECT_EQ(pairing(g1_from_affine(kG1Generator), G2Affine{}), kFq12One);
  EXPECT_EQ(pairing(G1Affine{}, g2_from_affine(G2_GENERATOR)), kFq12One);
  EXPECT_EQ(pairing(kG1Generator, g2_zero()), kFq12One);
}

TEST(Pairing, BilinearAndOfOrderR) {
  const Fq12 base = pairing(g1_from_affine(kG1Generator), G2_GENERATOR);
  EXPECT_NE(base, kFq12One);
  EXPECT_EQ(fq12_pow(base, r), kFq12One);
  TestRng rng = test_rng();
  for (int i = 0; i < 3; ++i) {
    const Uint256 a = random_scalar(rng), b = random_scalar(rng);
    const G1Projective ap = g1_times(a);
    const G2Projective bq = g2_times(b);
    ASSERT_FALSE(ap.z == kFqOne);  // exercises the normalisation of both forms
    const Fq12 expected = fq12_pow(base, mpz_class(to_mpz(a) * to_mpz(b) % r));
    const Fq12 projective_g1 = pairing(ap, g2_to_affine(bq));
    const Fq12 projective_g2 = pairing(g1_to_affine(ap), bq);
    EXPECT_EQ(projective_g1, expected) << i;
    EXPECT_EQ(projective_g2, expected) << i;
    EXPECT_EQ(pairing(ap, G2_GENERATOR), pairing(kG1Generator, g2_times(a))) << i;
  }
  // e(-P, Q) e(P, Q) = one.
  Fq12 product = pairing(g1_from_affine(g1_affine_neg(kG1Generator)), G2_GENERATOR);
  fq12_mul_assign(product, base);
  EXPECT_EQ(product, kFq12One);
}

// The words of each non-comment line of a reference data file.
std::vector<std::vector<std::string>> read_lines(const std::string& file) {
  std::vector<std::vector<std::string>> out;
  std::ifstream in(std::string(ZURO_TEST_DATA_DIR) + "/" + file);
  EXPECT_TRUE(in.good()) << file;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string word; words >> word;) row.push_back(word);
    out.push_back(std::move(row));
  }
  return out;
}

// Canonical hex words, in order, as an Fq12 (tower order is memory order).
Fq12 fq12_of_hex(std::span<const std::string> hex) {
  EXPECT_EQ(hex.size(), 12u);
  std::vector<mpz_class> values;
  for (const std::string& h : hex) values.emplace_back(h, 16);
  VectorCursor cursor(values);
  return cursor.fq12();
}

// tests/reference/miller_loop_reference.py: the exact triples of the G2 generator and exact
// Miller loop values, which the final exponentiation would not tell apart from scaled ones.
TEST(MillerLoop, MatchesIndependentReference) {
  const G2Prepared prepared = g2_prepare(G2_GENERATOR);
  const G1Affine p5 = g1_to_affine(g1_times(Uint256{{5, 0, 0, 0}}));
  const G2Affine q7 = g2_to_affine(g2_times(Uint256{{7, 0, 0, 0}}));
  const std::map<std::string, Fq12> loops = {
      {"g1_generator_g2_generator", miller_loop(g1_prepare(kG1Generator), prepared)},
      {"5g1_7g2", miller_loop(g1_prepare(p5), g2_prepare(q7))}};
  std::size_t lines = 0, values = 0;
  for (const auto& row : read_lines("miller_loop_vectors.txt")) {
    ASSERT_GE(row.size(), 2u);
    const std::span<const std::string> hex(row.begin() + 2, row.end());
    if (row[0] == "line") {
      ASSERT_EQ(hex.size(), 6u);
      const std::size_t index = std::stoul(row[1]);
      ASSERT_LT(index, prepared.line_coeffs.size());
      const G2LineCoeffs expected{fq2_of(mpz_class(hex[0], 16), mpz_class(hex[1], 16)),
                                  fq2_of(mpz_class(hex[2], 16), mpz_class(hex[3], 16)),
                                  fq2_of(mpz_class(hex[4], 16), mpz_class(hex[5], 16))};
      EXPECT_EQ(prepared.line_coeffs[index], expected) << "triple " << index;
      ++lines;
    } else {
      ASSERT_EQ(row[0], "miller_loop");
      EXPECT_EQ(loops.at(row[1]), fq12_of_hex(hex)) << row[1];
      ++values;
    }
  }
  EXPECT_EQ(lines, 69u);
  EXPECT_EQ(values, 2u);
}

// Values of tests/reference/pairing_reference.py: affine Miller loop in Fq[w]/(w^12 + 5) and
// a plain power by 3 (q^12 - 1) / r.
std::map<std::string, Fq12> reference_values() {
  std::map<std::string, Fq12> out;
  for (const auto& row : read_lines("pairing_vectors.txt"))
    out[row.at(0)] = fq12_of_hex(std::span<const std::string>(row.begin() + 1, row.end()));
  return out;
}

TEST(Pairing, MatchesIndependentReference) {
  const auto values = reference_values();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(pairing(g1_from_affine(kG1Generator), G2_GENERATOR), values.at("g1_generator_g2_generator"));
  const G1Projective p5 = g1_times(Uint256{{5, 0, 0, 0}});
  const G2Projective q7 = g2_times(Uint256{{7, 0, 0, 0}});
  EXPECT_EQ(pairing(p5, g2_to_affine(q7)), values.at("5g1_7g2"));
  EXPECT_EQ(pairing(g1_to_affine(p5), q7), values.at("5g1_7g2"));
}

}  // namespace
}  // namespace zuro::testing
