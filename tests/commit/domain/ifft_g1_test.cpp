// The inverse FFT over G1 points against scalar sums, the forward transform and the
// Lagrange basis formula.
#include "commit/domain/ifft_g1.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/thread_pool.h"
#include "commit/domain/evaluation_domain.h"
#include "commit/domain/fft.h"
#include "commit/domain/fft_root_table.h"
#include "support/fr_vectors.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

using testing::random_fr_vector;

// s G for each scalar, by plain double-and-add (not the GLV routine under test), in parallel.
std::vector<G1Affine> times_generator(const std::vector<Fr>& scalars) {
  std::vector<G1Projective> points(scalars.size());
  parallel_for(0, scalars.size(), 16, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) points[i] = g1_mul_bits(kG1Generator, fr_to_uint(scalars[i]));
  });
  return g1_batch_normalize(std::move(points));
}

std::vector<G1Projective> projective(const std::vector<G1Affine>& points) {
  std::vector<G1Projective> out;
  for (const G1Affine& p : points) out.push_back(g1_from_affine(p));
  return out;
}

Fr plus(Fr a, const Fr& b) {
  fr_add_assign(a, b);
  return a;
}

// c_i = size_inv sum_j root_inv^(i j) s_j over the first `size` scalars (missing ones zero).
std::vector<Fr> naive_inverse(const EvaluationDomain& d, const std::vector<Fr>& s) {
  std::vector<Fr> out;
  for (uint64_t i = 0; i < d.size; ++i) {
    const Fr wi = fr_pow_u64(d.root_inv, i);
    Fr acc = kFrZero, w = kFrOne;
    for (uint64_t j = 0; j < d.size && j < s.size(); ++j) {
      fr_add_assign(acc, fr_mul(w, s[j]));
      fr_mul_in_place(w, wi);
    }
    out.push_back(fr_mul(acc, d.size_inv));
  }
  return out;
}

// Inputs shorter than the domain count as padded with the zero point, longer ones are cut;
// one thread and eight agree, including past the root compaction limit (256 points).
TEST(IfftG1, MatchesScalarInverseTransform) {
  testing::TestRng rng = testing::test_rng();
  struct Case {
    uint64_t size;
    std::size_t inputs;
  };
  const Case cases[] = {{1, 1}, {2, 2}, {4, 4}, {8, 5}, {8, 11}, {16, 16}, {256, 256}, {256, 200}};
  ThreadPool one(1), eight(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " " << c.inputs);
    const EvaluationDomain d = *new_evaluation_domain(c.size);
    const std::vector<Fr> s = random_fr_vector(c.inputs, rng);
    const std::vector<G1Projective> points = eight.execute([&] { return projective(times_generator(s)); });
    const std::vector<G1Affine> expected = eight.execute([&] { return times_generator(naive_inverse(d, s)); });
    for (ThreadPool* pool : {&one, &eight}) {
      const std::vector<G1Projective> out = pool->execute([&] { return ifft_g1(d, points); });
      EXPECT_EQ(g1_batch_normalize(out), expected) << pool->num_threads();
    }
  }
}

// ifft_g1 of the points a_j G, a the forward transform of c, gives back c_i G. At 4096 points
// the first passes spread their butterflies over the pool (half-chunks above 1024).
TEST(IfftG1, InvertsTheForwardTransform) {
  testing::TestRng rng = testing::test_rng();
  ThreadPool eight(8);
  const EvaluationDomain d = *new_evaluation_domain(4096);
  const std::vector<Fr> c = random_fr_vector(d.size, rng);
  const std::vector<Fr> a = fft_with_precomputation(d, c, precompute_fft(d));
  eight.execute([&] {
    const std::vector<G1Projective> out = ifft_g1(d, projective(times_generator(a)));
    EXPECT_EQ(g1_batch_normalize(out), times_generator(c));
  });
}

// From the powers beta^j G: point i is L_i(beta) G with L_i(x) = w^i (x^n - 1) / (n (x - w^i)).
TEST(IfftG1, PowersOfBetaGiveTheLagrangeBasis) {
  const EvaluationDomain d = *new_evaluation_domain(16);
  const Fr beta = fr_from_u64(0x5eed);
  std::vector<Fr> powers;
  for (uint64_t j = 0; j < d.size; ++j) powers.push_back(fr_pow_u64(beta, j));
  const std::vector<G1Projective> basis = ifft_g1(d, projective(times_generator(powers)));

  std::vector<Fr> lagrange;
  const Fr vanishing = evaluate_vanishing_polynomial(d, beta);
  for (const Fr& w : domain_elements(d)) {
    Fr denominator = beta;
    fr_sub_assign(denominator, w);
    fr_mul_in_place(denominator, d.size_as_fr);
    lagrange.push_back(fr_mul(fr_mul(w, vanishing), *fr_inverse(denominator)));
  }
  EXPECT_EQ(g1_batch_normalize(basis), times_generator(lagrange));

  // Hence the basis combined with evaluations commits to the polynomial: here 3 + 5x at beta.
  G1Projective commitment = g1_zero();
  const std::vector<Fr> xs = domain_elements(d);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const Fr value = plus(fr_from_u64(3), fr_mul(fr_from_u64(5), xs[i]));
    g1_add_assign(commitment, g1_mul_bits(g1_to_affine(basis[i]), fr_to_uint(value)));
  }
  const Fr at_beta = plus(fr_from_u64(3), fr_mul(fr_from_u64(5), beta));
  EXPECT_EQ(g1_to_affine(commitment), times_generator({at_beta})[0]);
}

// x_k = (k + 1) G by repeated addition.
std::vector<G1Projective> consecutive_multiples(std::size_t count) {
  std::vector<G1Projective> out;
  G1Projective p = g1_from_affine(kG1Generator);
  for (std::size_t k = 0; k < count; ++k) {
    out.push_back(p);
    g1_add_assign_mixed(p, kG1Generator);
  }
  return out;
}

// Just past the inner parallel limit (1025 pairs, one chunk): spread over eight threads or
// done in order, the pairs become (x + w y, x - w y), with w y by plain double-and-add.
TEST(ButterflyOiG1, SameResultSerialAndParallel) {
  testing::TestRng rng = testing::test_rng();
  const std::size_t gap = 1025;
  const std::vector<G1Projective> input = consecutive_multiples(2 * gap);
  const std::vector<Fr> roots = random_fr_vector(gap, rng);
  ThreadPool eight(8);
  const std::vector<G1Affine> input_affine = g1_batch_normalize(input);
  std::vector<G1Projective> expected(2 * gap);
  eight.execute([&] {
    parallel_for(0, gap, 16, [&](std::size_t begin, std::size_t end) {
      for (std::size_t j = begin; j < end; ++j) {
        const G1Projective wy = g1_mul_bits(input_affine[gap + j], fr_to_uint(roots[j]));
        expected[j] = input[j];
        g1_add_assign(expected[j], wy);
        expected[gap + j] = input[j];
        g1_sub_assign(expected[gap + j], wy);
      }
    });
  });
  const std::vector<G1Affine> expected_affine = g1_batch_normalize(expected);
  for (std::size_t threads : {1, 8}) {
    std::vector<G1Projective> v = input;
    eight.execute([&] { butterfly_oi_g1(v, gap, 1, threads, roots, 1); });
    EXPECT_EQ(g1_batch_normalize(v), expected_affine) << threads;
  }
}

// Fewer stepped roots than pairs: the pairs without a root are left alone.
TEST(ButterflyOiG1, PairsStopWithTheRoots) {
  const std::vector<G1Projective> input = consecutive_multiples(8);
  const std::vector<Fr> roots = {kFrOne, fr_from_u64(2), fr_from_u64(3)};  // step 2: roots 0 and 2
  std::vector<G1Projective> v = input;
  butterfly_oi_g1(v, 4, 1, 1, roots, 2);
  // Pair 0: (1G + 5G, 1G - 5G); pair 1: (2G + 3 * 6G, 2G - 3 * 6G); pairs 2 and 3 unchanged.
  const std::vector<Fr> expected_scalars = {fr_from_u64(6), fr_from_u64(20),        fr_from_u64(3),
                                            fr_from_u64(4), fr_neg(fr_from_u64(4)), fr_neg(fr_from_u64(16)),
                                            fr_from_u64(7), fr_from_u64(8)};
  EXPECT_EQ(g1_batch_normalize(v), times_generator(expected_scalars));
}

TEST(IfftG1DeathTest, WrongLengthStops) {
  const EvaluationDomain d = *new_evaluation_domain(8);
  std::vector<G1Projective> points(4, g1_zero());
  EXPECT_DEATH(ifft_g1_in_place(d, points), "inverse FFT input of 4 points over a domain of 8 points");
}

}  // namespace
}  // namespace zuro
