// Fq2 = Fq[u]/(u^2 + 5): known answers, laws on random values and the reference vectors.
#include <gtest/gtest.h>

#include "support/test_rng.h"
#include "support/tower_samples.h"
#include "support/tower_vectors.h"

namespace zuro::testing {
namespace {

const mpz_class q = fq_modulus();

mpz_class inverse_mod_q(const mpz_class& x) {
  mpz_class r;
  mpz_invert(r.get_mpz_t(), x.get_mpz_t(), q.get_mpz_t());
  return r;
}

TEST(Fq2KnownAnswers, EdgeCases) {
  const Fq2 u = fq2_of(0, 1);
  struct Case {
    const char* what;
    Fq2 got;
    Fq2 expected;
  };
  const Fq2 minus_one_minus_u = fq2_of(q - 1, q - 1);
  Fq2 u_doubled_half{fq_of((q + 1) / 2), fq_of((q - 1) / 2)};
  fq2_double_in_place(u_doubled_half);
  const Case cases[] = {
      {"u * u = -5", fq2_mul(u, u), fq2_of(q - 5, 0)},
      {"u squared = -5", fq2_square(u), fq2_of(q - 5, 0)},
      {"(-1 - u)^2 = -4 + 2u", fq2_square(minus_one_minus_u), fq2_of(q - 4, 2)},
      {"(-1 - u)(-1 - u) = -4 + 2u", fq2_mul(minus_one_minus_u, minus_one_minus_u), fq2_of(q - 4, 2)},
      {"2 ((q+1)/2, (q-1)/2) = (1, q-1)", u_doubled_half, fq2_of(1, q - 1)},
      {"-0 = 0", fq2_neg(kFq2Zero), kFq2Zero},
      {"-(1, q-1) = (q-1, 1)", fq2_neg(fq2_of(1, q - 1)), fq2_of(q - 1, 1)},
      {"1/1 = 1", *fq2_inverse(kFq2One), kFq2One},
      {"1/u = (0, -1/5)", *fq2_inverse(u), fq2_of(0, q - inverse_mod_q(5))},
      {"1/(1 + u) = (1 - u)/6", *fq2_inverse(fq2_of(1, 1)), fq2_of(inverse_mod_q(6), q - inverse_mod_q(6))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_TRUE(fully_reduced(c.got)) << c.what;
  }
  EXPECT_FALSE(fq2_inverse(kFq2Zero).has_value());
}

TEST(Fq2KnownAnswers, MulByNonresidue) {
  EXPECT_EQ(fq_mul_by_nonresidue(kFqZero), kFqZero);
  EXPECT_EQ(value_of(fq_mul_by_nonresidue(kFqOne)), q - 5);
  EXPECT_EQ(value_of(fq_mul_by_nonresidue(kFqMinusOne)), 5);
  // Largest inputs, where each doubling must reduce.
  for (const mpz_class& x :
       {mpz_class(q - 1), mpz_class(q - 2), mpz_class((q - 1) / 2), mpz_class((q + 1) / 2), mpz_class((q + 4) / 5)}) {
    EXPECT_EQ(value_of(fq_mul_by_nonresidue(fq_of(x))), mpz_class((q - (5 * x) % q) % q)) << x;
  }
}

TEST(Fq2Laws, RandomValues) {
  TestRng rng = test_rng();
  for (int i = 0; i < 200; ++i) {
    const Fq2 a = random_fq2(rng), b = random_fq2(rng), c = random_fq2(rng);
    // Squaring in place, and a product with itself as both operands.
    Fq2 aliased = a;
    fq2_mul_assign(aliased, aliased);
    ASSERT_EQ(aliased, fq2_square(a));
    // Distributivity ties the product to the (independent) addition.
    Fq2 sum = b;
    fq2_add_assign(sum, c);
    Fq2 lhs = fq2_mul(a, sum), rhs = fq2_mul(a, b);
    fq2_add_assign(rhs, fq2_mul(a, c));
    ASSERT_EQ(lhs, rhs);
    ASSERT_EQ(fq2_mul(a, *fq2_inverse(a)), kFq2One);
    Fq2 diff = a;
    fq2_sub_assign(diff, a);
    ASSERT_EQ(diff, kFq2Zero);
    Fq2 twice = a;
    fq2_double_in_place(twice);
    Fq2 a_plus_a = a;
    fq2_add_assign(a_plus_a, a);
    ASSERT_EQ(twice, a_plus_a);
    ASSERT_TRUE(fully_reduced(lhs) && fully_reduced(twice));
  }
}

TEST(Fq2Reference, MatchesVectors) {
  for (const auto& v : cases_of("fq_mul_by_nonresidue")) {
    VectorCursor in(v);
    Fq x = in.fq();
    EXPECT_EQ(fq_mul_by_nonresidue(x), in.fq());
  }
  for (const auto& v : cases_of("fq2_mul_assign")) {
    VectorCursor in(v);
    Fq2 a = in.fq2();
    Fq2 b = in.fq2();
    fq2_mul_assign(a, b);
    EXPECT_EQ(a, in.fq2());
    EXPECT_TRUE(in.done());
  }
  for (const auto& v : cases_of("fq2_square_in_place")) {
    VectorCursor in(v);
    Fq2 a = in.fq2();
    fq2_square_in_place(a);
    EXPECT_EQ(a, in.fq2());
  }
  for (const auto& v : cases_of("fq2_inverse")) {
    VectorCursor in(v);
    auto r = fq2_inverse(in.fq2());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, in.fq2());
  }
}

}  // namespace
}  // namespace zuro::testing
