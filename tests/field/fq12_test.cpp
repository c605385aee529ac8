// Fq12 = Fq6[w]/(w^2 - v): products, inverse, Frobenius, cyclotomic arithmetic and the
// reference vectors.
#include <gtest/gtest.h>

#include <vector>

#include "support/test_rng.h"
#include "support/tower_samples.h"
#include "support/tower_vectors.h"

namespace zuro::testing {
namespace {

const mpz_class q = fq_modulus();
constexpr uint64_t kX = 0x8508c00000000001;  // the curve parameter

Fq12 frobenius(Fq12 f, uint64_t power) {
  fq12_frobenius_map(f, power);
  return f;
}

Fq12 conjugate(Fq12 f) {
  fq12_conjugate(f);
  return f;
}

Fq12 square(Fq12 f) {
  fq12_square_in_place(f);
  return f;
}

Fq12 embed(const Fq& c) {
  Fq12 f = kFq12Zero;
  f.c0.c0.c0 = c;
  return f;
}

Fq12 constant(uint64_t c) { return embed(fq_from_u64(c)); }

// The Fq12 whose slots 0, 3 and 4 hold l0, l3, l4.
Fq12 line_element(const Fq2& l0, const Fq2& l3, const Fq2& l4) {
  Fq12 f = kFq12Zero;
  f.c0.c0 = l0;
  f.c1.c0 = l3;
  f.c1.c1 = l4;
  return f;
}

Fq12 cyclotomic_exp(const Fq12& f, std::vector<uint64_t> limbs) { return fq12_cyclotomic_exp(f, limbs); }

TEST(Fq12Products, SquareAndLineAgreeWithFullProduct) {
  TestRng rng = test_rng();
  for (int i = 0; i < 30; ++i) {
    const Fq12 f = random_fq12(rng), g = random_fq12(rng), h = random_fq12(rng);
    ASSERT_EQ(square(f), fq12_product(f, f));
    Fq12 aliased = f;
    fq12_mul_assign(aliased, aliased);
    ASSERT_EQ(aliased, square(f));
    ASSERT_EQ(fq12_product(f, g), fq12_product(g, f));
    ASSERT_EQ(fq12_product(fq12_product(f, g), h), fq12_product(f, fq12_product(g, h)));
    const Fq2 l0 = random_fq2(rng), l3 = random_fq2(rng), l4 = random_fq2(rng);
    Fq12 by_line = f;
    fq12_mul_by_line(by_line, l0, l3, l4);
    ASSERT_EQ(by_line, fq12_product(f, line_element(l0, l3, l4)));
    ASSERT_TRUE(fully_reduced(by_line) && fully_reduced(aliased));
  }
  // w^2 = v and w^12 = -5.
  Fq12 w = kFq12Zero;
  w.c1.c0 = kFq2One;
  Fq12 v = kFq12Zero;
  v.c0.c1 = kFq2One;
  EXPECT_EQ(square(w), v);
  const Fq12 w_cubed = fq12_product(w, square(w));
  EXPECT_EQ(square(square(w_cubed)), embed(fq_of(q - 5)));
}

TEST(Fq12Inverse, ZeroHalvesAndRandom) {
  EXPECT_FALSE(fq12_inverse(kFq12Zero).has_value());
  EXPECT_EQ(*fq12_inverse(kFq12One), kFq12One);
  TestRng rng = test_rng();
  for (int i = 0; i < 10; ++i) {
    const Fq6 a = random_fq6(rng), b = random_fq6(rng);
    for (const Fq12& f : {Fq12{a, b}, Fq12{kFq6Zero, b}, Fq12{a, kFq6Zero}}) {
      auto inv = fq12_inverse(f);
      ASSERT_TRUE(inv.has_value());
      ASSERT_EQ(fq12_product(f, *inv), kFq12One);
    }
  }
}

TEST(Fq12Frobenius, PowersAndConjugation) {
  TestRng rng = test_rng();
  EXPECT_EQ(conjugate(kFq12Zero), kFq12Zero);
  for (int i = 0; i < 10; ++i) {
    const Fq12 f = random_fq12(rng), g = random_fq12(rng);
    EXPECT_EQ(frobenius(f, 0), f);
    EXPECT_EQ(frobenius(f, 12), f);
    EXPECT_EQ(frobenius(f, 13), frobenius(f, 1));
    EXPECT_EQ(frobenius(f, 6), conjugate(f));
    EXPECT_EQ(conjugate(conjugate(f)), f);
    // Composition: power k equals k single steps, for every table index.
    Fq12 stepped = f;
    for (uint64_t k = 1; k <= 12; ++k) {
      fq12_frobenius_map(stepped, 1);
      ASSERT_EQ(stepped, frobenius(f, k)) << k;
    }
    EXPECT_EQ(frobenius(f, 1'000'003), frobenius(f, 1'000'003 % 12));
    // A field automorphism: it respects products.
    EXPECT_EQ(frobenius(fq12_product(f, g), 1), fq12_product(frobenius(f, 1), frobenius(g, 1)));
  }
  // On the embedded Fq the map is the identity; conjugation keeps zero coordinates zero.
  const Fq12 c = constant(7);
  EXPECT_EQ(frobenius(c, 1), c);
  EXPECT_EQ(conjugate(c), c);
}

TEST(Fq12Frobenius, IsThePowerQ) {
  TestRng rng = test_rng();
  const Fq12 f = random_fq12(rng);
  EXPECT_EQ(frobenius(f, 1), fq12_pow(f, q));
  EXPECT_EQ(frobenius(f, 2), fq12_pow(f, q * q));
}

TEST(Fq12Cyclotomic, SquareKnownAnswers) {
  EXPECT_EQ(fq12_cyclotomic_square(kFq12One), kFq12One);
  EXPECT_EQ(fq12_cyclotomic_square(kFq12Zero), kFq12Zero);
  // Off the subgroup the formula is not a square: a constant c maps to 3c^2 - 2c.
  EXPECT_EQ(fq12_cyclotomic_square(constant(2)), constant(8));
  EXPECT_EQ(fq12_cyclotomic_square(constant(5)), constant(65));
}

TEST(Fq12Cyclotomic, SquareOnSubgroupElements) {
  TestRng rng = test_rng();
  for (int i = 0; i < 10; ++i) {
    const Fq12 c = to_cyclotomic(random_fq12(rng));
    // Membership: conjugation inverts, and c^(q^4 - q^2 + 1) = 1.
    ASSERT_EQ(fq12_product(c, conjugate(c)), kFq12One);
    ASSERT_EQ(fq12_cyclotomic_square(c), square(c));
    ASSERT_TRUE(fully_reduced(fq12_cyclotomic_square(c)));
  }
  const Fq12 c = to_cyclotomic(random_fq12(rng));
  EXPECT_EQ(fq12_pow(c, q * q * q * q - q * q + 1), kFq12One);
}

TEST(Fq12Cyclotomic, ExpEdgeCases) {
  TestRng rng = test_rng();
  const Fq12 f = to_cyclotomic(random_fq12(rng));
  EXPECT_EQ(fq12_cyclotomic_exp(f, {}), kFq12One);
  EXPECT_EQ(cyclotomic_exp(f, {0}), kFq12One);
  EXPECT_EQ(cyclotomic_exp(f, {0, 0, 0}), kFq12One);
  EXPECT_EQ(cyclotomic_exp(f, {1}), f);
  EXPECT_EQ(cyclotomic_exp(f, {1, 0, 0}), f);
  EXPECT_EQ(cyclotomic_exp(f, {kX, 0}), cyclotomic_exp(f, {kX}));
  // (0, 1) is 2^64: sixty-four squarings.
  Fq12 s = f;
  for (int i = 0; i < 64; ++i) fq12_square_in_place(s);
  EXPECT_EQ(cyclotomic_exp(f, {0, 1}), s);
  EXPECT_EQ(cyclotomic_exp(f, {kX}), fq12_pow(f, mpz_class("0x8508c00000000001")));
  EXPECT_EQ(cyclotomic_exp(f, {3, 5}), fq12_pow(f, mpz_class("0x50000000000000003")));
}

TEST(Fq12Reference, MatchesVectors) {
  for (const auto& v : cases_of("fq12_mul_assign")) {
    VectorCursor in(v);
    Fq12 f = in.fq12();
    Fq12 g = in.fq12();
    fq12_mul_assign(f, g);
    EXPECT_EQ(f, in.fq12());
    EXPECT_TRUE(in.done());
  }
  for (const auto& v : cases_of("fq12_square_in_place")) {
    VectorCursor in(v);
    Fq12 f = in.fq12();
    fq12_square_in_place(f);
    EXPECT_EQ(f, in.fq12());
  }
  for (const auto& v : cases_of("fq12_inverse")) {
    VectorCursor in(v);
    auto r = fq12_inverse(in.fq12());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, in.fq12());
  }
  for (const auto& v : cases_of("fq12_conjugate")) {
    VectorCursor in(v);
    Fq12 f = in.fq12();
    fq12_conjugate(f);
    EXPECT_EQ(f, in.fq12());
  }
  for (const auto& v : cases_of("fq12_frobenius_map")) {
    VectorCursor in(v);
    const uint64_t power = in.integer().get_ui();
    Fq12 f = in.fq12();
    fq12_frobenius_map(f, power);
    EXPECT_EQ(f, in.fq12()) << "power " << power;
  }
  for (const auto& v : cases_of("fq12_mul_by_line")) {
    VectorCursor in(v);
    Fq12 f = in.fq12();
    Fq2 l0 = in.fq2();
    Fq2 l3 = in.fq2();
    Fq2 l4 = in.fq2();
    fq12_mul_by_line(f, l0, l3, l4);
    EXPECT_EQ(f, in.fq12());
  }
  for (const auto& v : cases_of("fq12_cyclotomic_square")) {
    VectorCursor in(v);
    const Fq12 f = in.fq12();
    EXPECT_EQ(fq12_cyclotomic_square(f), in.fq12());
  }
  for (const auto& v : cases_of("fq12_cyclotomic_exp")) {
    VectorCursor in(v);
    const auto limbs = from_mpz<4>(in.integer());
    Fq12 f = in.fq12();
    EXPECT_EQ(fq12_cyclotomic_exp(f, limbs.limbs), in.fq12());
  }
}

}  // namespace
}  // namespace zuro::testing
