// Evaluation over a domain on its three paths, the chunked fold and pointwise products.
#include "commit/poly/domain_evaluations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "base/thread_pool.h"
#include "support/fr_vectors.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

using testing::horner;

// Random coefficients whose top one is non-zero, as a dense polynomial keeps them.
std::vector<Fr> random_vector(std::size_t n, testing::TestRng& rng) {
  std::vector<Fr> v = testing::random_fr_vector(n, rng);
  if (!v.empty() && v.back().is_zero()) v.back() = kFrOne;
  return v;
}

// The 8192 coefficients of the puzzle's polynomials over the 16384-point product domain;
// checked at a spread of points, both ends included.
TEST(EvaluateOverDomain, ProductDomainFromHalfAsManyCoefficients) {
  testing::TestRng rng = testing::test_rng();
  const EvaluationDomain d = *new_evaluation_domain(16384);
  const std::vector<Fr> coeffs = random_vector(8192, rng);
  const DomainEvaluations out = evaluate_over_domain(dense_polynomial_from_coefficients(coeffs), d);
  EXPECT_EQ(out.domain, d);
  ASSERT_EQ(out.evaluations.size(), 16384u);
  const std::vector<Fr> xs = domain_elements(d);
  std::vector<std::size_t> sample = {xs.size() - 1};
  for (std::size_t i = 0; i < xs.size(); i += 97) sample.push_back(i);
  for (std::size_t i : sample) ASSERT_EQ(out.evaluations[i], horner(coeffs, xs[i])) << i;
}

// Degree n - 1 transforms directly; degree n and beyond fold chunks of n coefficients.
TEST(EvaluateOverDomain, DirectAndChunkedPathsGiveTheValues) {
  testing::TestRng rng = testing::test_rng();
  const EvaluationDomain d = *new_evaluation_domain(16);
  const std::vector<Fr> xs = domain_elements(d);
  for (std::size_t count : {0, 1, 9, 16, 17, 32, 53}) {
    const std::vector<Fr> coeffs = random_vector(count, rng);
    const DensePolynomial p = dense_polynomial_from_coefficients(coeffs);
    std::vector<Fr> expected;
    for (const Fr& x : xs) expected.push_back(horner(coeffs, x));
    EXPECT_EQ(evaluate_over_domain(std::cref(p), d).evaluations, expected) << count;
    EXPECT_EQ(evaluate_over_domain(p, d).evaluations, expected) << count;
  }
}

// An owned polynomial with exactly `size` coefficients becomes the result without a copy.
TEST(EvaluateOverDomain, OwnedCoefficientsBecomeTheEvaluations) {
  testing::TestRng rng = testing::test_rng();
  const EvaluationDomain d = *new_evaluation_domain(64);
  DensePolynomial p = dense_polynomial_from_coefficients(random_vector(64, rng));
  const Fr* storage = p.coeffs.data();
  const DomainEvaluations out = evaluate_over_domain(std::move(p), d);
  EXPECT_EQ(out.evaluations.data(), storage);
}

TEST(EvaluateOverDomain, SparseMatchesDense) {
  const EvaluationDomain d = *new_evaluation_domain(32);
  testing::TestRng rng = testing::test_rng();
  SparsePolynomial sparse;
  // Degrees below and beyond the domain size, with gaps.
  for (uint64_t degree : {0, 3, 31, 32, 45, 70}) sparse.terms[degree] = testing::random_fr(rng);
  std::vector<Fr> coeffs(71, kFrZero);
  for (const auto& [degree, c] : sparse.terms) coeffs[degree] = c;
  const DensePolynomial dense = dense_polynomial_from_coefficients(coeffs);

  const std::vector<Fr> expected = evaluate_over_domain(std::cref(dense), d).evaluations;
  EXPECT_EQ(evaluate_over_domain(std::cref(sparse), d).evaluations, expected);
  EXPECT_EQ(evaluate_over_domain(sparse, d).evaluations, expected);
  EXPECT_EQ(evaluate_over_domain(SparsePolynomial{}, d).evaluations, std::vector<Fr>(32, kFrZero));
}

TEST(FoldCoefficientsIntoDomain, AddsEveryChunkOntoTheAccumulator) {
  testing::TestRng rng = testing::test_rng();
  const EvaluationDomain d = *new_evaluation_domain(8);
  const std::vector<Fr> start = random_vector(8, rng);
  const std::vector<Fr> coeffs = random_vector(21, rng);
  const DomainEvaluations out = fold_coefficients_into_domain(DomainEvaluations{start, d}, coeffs, 8, d);
  const std::vector<Fr> xs = domain_elements(d);
  for (std::size_t i = 0; i < 8; ++i) {
    Fr expected = start[i];
    fr_add_assign(expected, horner(coeffs, xs[i]));
    EXPECT_EQ(out.evaluations[i], expected) << i;
  }
  // No coefficients, no chunks.
  EXPECT_EQ(fold_coefficients_into_domain(DomainEvaluations{start, d}, {}, 8, d).evaluations, start);
}

TEST(FoldCoefficientsIntoDomainDeathTest, ZeroChunkLengthStops) {
  testing::TestRng rng = testing::test_rng();
  const EvaluationDomain d = *new_evaluation_domain(8);
  EXPECT_DEATH(fold_coefficients_into_domain(DomainEvaluations{std::vector<Fr>(8), d}, random_vector(3, rng), 0, d),
               "chunks cannot have a size of zero");
}

// Lengths with and without a tail past the last eight, on a pool of eight threads.
TEST(MulEvaluations, PointwiseProductAgainstGmp) {
  testing::TestRng rng = testing::test_rng();
  ThreadPool eight(8);
  const EvaluationDomain d = *new_evaluation_domain(16384);
  const mpz_class r = testing::fr_modulus();
  for (std::size_t n : {13, 16384, 16387}) {
    const std::vector<Fr> a = random_vector(n, rng), b = random_vector(n, rng);
    const std::vector<Fr> a_copy = a, b_copy = b;
    const std::vector<Fr> c = eight.execute([&] { return mul_evaluations(d, a, b); });
    EXPECT_EQ(a, a_copy);
    EXPECT_EQ(b, b_copy);
    ASSERT_EQ(c.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(testing::value_of(c[i]), testing::value_of(a[i]) * testing::value_of(b[i]) % r) << n << " " << i;
    }
  }
  EXPECT_TRUE(mul_evaluations(d, {}, {}).empty());
}

TEST(MulEvaluationsDeathTest, DifferentLengthsStop) {
  testing::TestRng rng = testing::test_rng();
  const EvaluationDomain d = *new_evaluation_domain(4);
  EXPECT_DEATH(mul_evaluations(d, random_vector(3, rng), random_vector(4, rng)),
               "assertion `left == right` failed: iterators must have the same length\n  left: 3\n right: 4");
}

}  // namespace
}  // namespace zuro
