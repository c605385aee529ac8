// Dense and sparse polynomials: construction, degree, random draws and evaluation against
// Horner's rule in GMP.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "base/thread_pool.h"
#include "commit/poly/dense_polynomial.h"
#include "commit/poly/sparse_polynomial.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

using testing::value_of;

Fr n(uint64_t v) { return fr_from_u64(v); }

mpz_class gmp_horner(const std::vector<Fr>& coeffs, const Fr& x) {
  const mpz_class r = testing::fr_modulus(), xv = value_of(x);
  mpz_class acc = 0;
  for (auto it = coeffs.rbegin(); it != coeffs.rend(); ++it) acc = (acc * xv + value_of(*it)) % r;
  return acc;
}

class ScriptedSource final : public RandomSource {
 public:
  explicit ScriptedSource(std::vector<uint64_t> words) : words_(std::move(words)) {}
  uint64_t next_u64() override { return next_ < words_.size() ? words_[next_++] : 0; }

 private:
  std::vector<uint64_t> words_;
  std::size_t next_ = 0;
};

TEST(DensePolynomial, ConstructionTrimsTrailingZeros) {
  struct Case {
    std::vector<Fr> in, out;
  };
  const Case cases[] = {
      {{n(1), n(2), kFrZero, kFrZero}, {n(1), n(2)}},
      {{kFrZero, kFrZero}, {}},
      {{}, {}},
      {{kFrZero, n(5)}, {kFrZero, n(5)}},
  };
  for (const Case& c : cases) EXPECT_EQ(dense_polynomial_from_coefficients(c.in).coeffs, c.out);
}

TEST(DensePolynomial, DegreeOfZeroConstantAndLinear) {
  const DensePolynomial zeros{{kFrZero, kFrZero}};  // zero outside the invariant
  EXPECT_EQ(DensePolynomial{}.degree(), 0u);
  EXPECT_EQ(zeros.degree(), 0u);
  EXPECT_EQ(dense_polynomial_from_coefficients({n(7)}).degree(), 0u);
  EXPECT_EQ(dense_polynomial_from_coefficients({n(7), n(1)}).degree(), 1u);
  EXPECT_TRUE(zeros.is_zero());
  EXPECT_FALSE(DensePolynomial{{n(7)}}.is_zero());
}

TEST(DensePolynomialDeathTest, ZeroLastCoefficientBreaksTheInvariant) {
  const DensePolynomial broken{{n(1), kFrZero}};
  const char* message = "assertion failed: self.coeffs.last\\(\\).map_or\\(false, \\|coeff\\| !coeff.is_zero\\(\\)\\)";
  EXPECT_DEATH(broken.degree(), message);
  EXPECT_DEATH(evaluate_dense_polynomial(broken, n(3)), message);
}

// Coefficient 0 is drawn first; zeros on top lower the degree.
TEST(RandomDensePolynomial, DrawsInOrderAndTrims) {
  ScriptedSource full({5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0});
  const DensePolynomial p = random_dense_polynomial(2, full);
  ASSERT_EQ(p.coeffs.size(), 3u);
  for (uint64_t i = 0; i < 3; ++i) EXPECT_EQ(fr_to_uint(p.coeffs[i]), fr_to_uint(Fr{{5 + i, 0, 0, 0}}));

  ScriptedSource top_zero({5, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(random_dense_polynomial(1, top_zero).coeffs.size(), 1u);
  ScriptedSource all_zero({});
  EXPECT_TRUE(random_dense_polynomial(4, all_zero).coeffs.empty());
}

TEST(RandomDensePolynomialDeathTest, CountThatWrapsStops) {
  ScriptedSource source({});
  EXPECT_DEATH(random_dense_polynomial(std::numeric_limits<uint64_t>::max(), source), "capacity overflow");
}

TEST(EvaluateDensePolynomial, SmallCases) {
  testing::TestRng rng = testing::test_rng();
  const Fr x = testing::random_fr(rng);
  EXPECT_EQ(evaluate_dense_polynomial(DensePolynomial{}, x), kFrZero);
  const DensePolynomial zeros{{kFrZero, kFrZero}};
  EXPECT_EQ(evaluate_dense_polynomial(zeros, x), kFrZero);
  EXPECT_EQ(evaluate_dense_polynomial(dense_polynomial_from_coefficients({n(9), n(4), n(1)}), kFrZero), n(9));
  Fr one_plus_x = x;
  fr_add_assign(one_plus_x, kFrOne);
  EXPECT_EQ(evaluate_dense_polynomial(dense_polynomial_from_coefficients({kFrOne, kFrOne}), x), one_plus_x);
}

// Degrees that make one task and several, on one thread and eight.
TEST(EvaluateDensePolynomial, MatchesHornerInGmp) {
  testing::TestRng rng = testing::test_rng();
  ThreadPool one(1), eight(8);
  for (std::size_t count : {1, 2, 100, 4096, 4097, 10000}) {
    std::vector<Fr> coeffs(count);
    for (Fr& c : coeffs) c = testing::random_fr(rng);
    if (coeffs.back().is_zero()) coeffs.back() = kFrOne;
    const DensePolynomial p = dense_polynomial_from_coefficients(coeffs);
    const Fr x = testing::random_fr(rng);
    const mpz_class expected = gmp_horner(coeffs, x);
    for (ThreadPool* pool : {&one, &eight}) {
      EXPECT_EQ(value_of(pool->execute([&] { return evaluate_dense_polynomial(p, x); })), expected)
          << count << " " << pool->num_threads();
    }
  }
}

TEST(EvaluateSparsePolynomial, TermsAndZeroForms) {
  testing::TestRng rng = testing::test_rng();
  const Fr a = testing::random_fr(rng), b = testing::random_fr(rng), x = testing::random_fr(rng);
  const mpz_class r = testing::fr_modulus();
  mpz_class x5;
  mpz_powm_ui(x5.get_mpz_t(), value_of(x).get_mpz_t(), 5, r.get_mpz_t());
  const SparsePolynomial p{{{0, a}, {5, b}}};
  EXPECT_EQ(value_of(evaluate_sparse_polynomial(p, x)), (value_of(a) + value_of(b) * x5) % r);

  // A high degree goes through the exponent's bits, not a power chain.
  const uint64_t high = (uint64_t{1} << 40) + 3;
  mpz_class xh;
  mpz_powm(xh.get_mpz_t(), value_of(x).get_mpz_t(), mpz_class(std::to_string(high)).get_mpz_t(), r.get_mpz_t());
  EXPECT_EQ(value_of(evaluate_sparse_polynomial(SparsePolynomial{{{high, b}}}, x)), value_of(b) * xh % r);

  EXPECT_EQ(evaluate_sparse_polynomial(SparsePolynomial{}, x), kFrZero);
  const SparsePolynomial zeros{{{0, kFrZero}, {3, kFrZero}}};
  EXPECT_TRUE(zeros.is_zero());
  EXPECT_EQ(evaluate_sparse_polynomial(zeros, x), kFrZero);
}

}  // namespace
}  // namespace zuro
