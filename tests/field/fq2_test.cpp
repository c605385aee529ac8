// Fq2 = Fq[u]/(u^2 + 5): known answers, laws on random values and the reference vectors.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

// Raw Montgomery products of unreduced operands against GMP: a b 2^-384 mod q, fully
// reduced, at the largest operands each bound allows and below them.
template <unsigned A, unsigned B>
void check_lazy_products(TestRng& rng) {
  const mpz_class r_inv = inverse_mod_q(mpz_class(1) << 384);
  auto lazy_of = [](const mpz_class& v) { return from_mpz<6>(v).limbs; };
  auto random_below = [&rng](const mpz_class& bound) {
    mpz_class v = 0;
    for (int i = 0; i < 6; ++i) v = (v << 64) + mpz_class(static_cast<unsigned long>(rng()));
    return mpz_class(v % bound);
  };
  const mpz_class max_a = A * q - 1, max_b = B * q - 1;
  std::vector<std::pair<mpz_class, mpz_class>> operands = {
      {max_a, max_b}, {max_a, 0}, {0, max_b}, {max_a, 1}, {1, max_b}, {A * q - q, B * q - q}, {q, q}};
  for (int i = 0; i < 50; ++i) operands.emplace_back(random_below(A * q), random_below(B * q));
  for (const auto& [x, y] : operands) {
    const Fq got = fq_mul_lazy(FqLazy<A>{lazy_of(x)}, FqLazy<B>{lazy_of(y)});
    const mpz_class expected = mpz_class(x * y * r_inv) % q;
    ASSERT_EQ(to_mpz(Uint384{got.limbs}), expected) << A << "q x " << B << "q: " << x << " * " << y;
  }
}

TEST(Fq2LazyProducts, MontgomeryProductOfUnreducedOperands) {
  TestRng rng = test_rng();
  check_lazy_products<1, 1>(rng);
  check_lazy_products<2, 6>(rng);  // the operands of the squaring
  check_lazy_products<2, 2>(rng);
  check_lazy_products<8, 8>(rng);
  check_lazy_products<1, 64>(rng);
  check_lazy_products<64, 1>(rng);
}

// The squaring against the lazily reduced wide form it replaced, the general product and
// GMP (c0 = x0^2 - 5 x1^2, c1 = 2 x0 x1), on every pair of edge coordinates and at random.
TEST(Fq2LazyProducts, SquareMatchesWideFormAndOracle) {
  TestRng rng = test_rng();
  // Coordinates by their limbs (the Montgomery forms the lazy sums see): the largest, the
  // smallest, halves and fifths of q, one bit below the top of the lazy sums' range.
  const mpz_class edges[] = {0,
                             1,
                             2,
                             5,
                             q - 1,
                             q - 2,
                             q - 5,
                             (q - 1) / 2,
                             (q + 1) / 2,
                             (q + 4) / 5,
                             (q - 1) / 5,
                             (mpz_class(1) << 376) - 1,
                             mpz_class(1) << 376,
                             (mpz_class(1) << 192) - 1};
  auto coordinate = [](const mpz_class& limbs) { return Fq{from_mpz<6>(limbs).limbs}; };
  std::vector<Fq2> inputs;
  for (const auto& x0 : edges)
    for (const auto& x1 : edges) inputs.push_back(Fq2{coordinate(x0), coordinate(x1)});
  for (int i = 0; i < 300; ++i) inputs.push_back(random_fq2(rng));
  for (const Fq2& a : inputs) {
    const mpz_class x0 = value_of(a.c0), x1 = value_of(a.c1);
    const Fq2 got = fq2_square(a);
    ASSERT_EQ(got, fq2_reduce(fq2_square_wide(a))) << x0 << " + " << x1 << " u";
    ASSERT_EQ(got, fq2_mul(a, a)) << x0 << " + " << x1 << " u";
    const mpz_class c0 = ((x0 * x0 - 5 * x1 * x1) % q + q) % q, c1 = (2 * x0 * x1) % q;
    ASSERT_EQ(got, fq2_of(c0, c1)) << x0 << " + " << x1 << " u";
    ASSERT_TRUE(fully_reduced(got));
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
