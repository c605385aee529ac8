// The forward FFT against direct evaluation, identities of the transform, and its limits.
#include "commit/domain/fft.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/thread_pool.h"
#include "commit/domain/evaluation_domain.h"
#include "commit/domain/fft_root_table.h"
#include "support/fr_vectors.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

using testing::horner;
using testing::random_fr_vector;

// O(n^2): the polynomial evaluated at each domain point in natural order, rows in parallel.
std::vector<Fr> naive_transform(const EvaluationDomain& d, const std::vector<Fr>& coeffs) {
  std::vector<Fr> out(d.size);
  parallel_for(0, d.size, 64, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) out[i] = horner(coeffs, fr_pow_u64(d.root, i));
  });
  return out;
}

// Every power of two up to 2^13 crosses the compaction limit (128 chunks, from 2^8 on) and
// the inner parallel limit (half-chunks above 1024 with fewer chunks than threads, from 2^12
// on with eight threads); one and eight threads must agree with direct evaluation.
TEST(Fft, MatchesDirectEvaluationOnOneAndEightThreads) {
  testing::TestRng rng = testing::test_rng();
  ThreadPool one(1), eight(8);
  for (uint32_t log = 0; log <= 13; ++log) {
    SCOPED_TRACE(log);
    const EvaluationDomain d = *new_evaluation_domain(uint64_t{1} << log);
    const std::vector<Fr> coeffs = random_fr_vector(d.size, rng);
    const std::vector<Fr> expected = naive_transform(d, coeffs);
    const FftRootTable table = precompute_fft(d);
    for (ThreadPool* pool : {&one, &eight}) {
      EXPECT_EQ(pool->execute([&] { return fft_with_precomputation(d, coeffs, table); }), expected)
          << pool->num_threads();
      std::vector<Fr> v = coeffs;
      pool->execute([&] { fft_in_place(d, v); });
      EXPECT_EQ(v, expected) << pool->num_threads();
    }
  }
}

// Applying the transform twice reverses the indices and multiplies by n:
// F(F(a))[i] = n a[-i mod n].
TEST(Fft, TwiceIsScaledReversal) {
  testing::TestRng rng = testing::test_rng();
  ThreadPool eight(8);
  for (uint32_t log : {14u, 16u}) {
    const EvaluationDomain d = *new_evaluation_domain(uint64_t{1} << log);
    const std::vector<Fr> a = random_fr_vector(d.size, rng);
    const FftRootTable table = precompute_fft(d);
    const std::vector<Fr> twice = eight.execute([&] {
      std::vector<Fr> v = fft_with_precomputation(d, a, table);
      fft_in_place_with_precomputation(d, v, table);
      return v;
    });
    for (uint64_t i = 0; i < d.size; ++i) {
      ASSERT_EQ(twice[i], fr_mul(d.size_as_fr, a[(d.size - i) % d.size])) << log << " " << i;
    }
  }
}

TEST(Fft, ConstantAndLinearPolynomials) {
  const EvaluationDomain d = *new_evaluation_domain(512);
  const FftRootTable table = precompute_fft(d);
  const Fr c = fr_from_u64(12345);
  EXPECT_EQ(fft_with_precomputation(d, std::vector<Fr>{c}, table), std::vector<Fr>(512, c));
  EXPECT_EQ(fft_with_precomputation(d, std::vector<Fr>{kFrZero, kFrOne}, table), domain_elements(d));
}

TEST(Fft, OnePointDomainKeepsTheValue) {
  const EvaluationDomain d = *new_evaluation_domain(1);
  const Fr c = fr_from_u64(99);
  std::vector<Fr> v{c};
  fft_in_place(d, v);
  EXPECT_EQ(v, std::vector<Fr>{c});
  EXPECT_EQ(fft_with_precomputation(d, v, precompute_fft(d)), std::vector<Fr>{c});
}

TEST(Fft, ShortInputIsZeroPaddedLongInputIsCut) {
  testing::TestRng rng = testing::test_rng();
  const EvaluationDomain d = *new_evaluation_domain(64);
  const FftRootTable table = precompute_fft(d);
  const std::vector<Fr> coeffs = random_fr_vector(100, rng);
  const std::vector<Fr> first(coeffs.begin(), coeffs.begin() + 64);
  const std::vector<Fr> short_part(coeffs.begin(), coeffs.begin() + 10);

  std::vector<Fr> long_input = coeffs;
  fft_in_place(d, long_input);
  EXPECT_EQ(long_input, naive_transform(d, first));

  EXPECT_EQ(fft_with_precomputation(d, short_part, table), naive_transform(d, short_part));
  std::vector<Fr> short_input = short_part;
  fft_in_place(d, short_input);
  EXPECT_EQ(short_input, naive_transform(d, short_part));
}

// The table of a larger domain serves every smaller one.
TEST(Fft, LargerDomainTableServesSmallerDomains) {
  testing::TestRng rng = testing::test_rng();
  const FftRootTable big = precompute_fft(*new_evaluation_domain(1 << 12));
  for (uint32_t log : {1u, 5u, 9u, 11u}) {
    const EvaluationDomain d = *new_evaluation_domain(uint64_t{1} << log);
    const std::vector<Fr> coeffs = random_fr_vector(d.size, rng);
    EXPECT_EQ(fft_with_precomputation(d, coeffs, big), fft_with_precomputation(d, coeffs, precompute_fft(d))) << log;
  }
}

// Butterflies of one chunk agree whether spread over the pool or not, on both sides of the
// half-chunk limit, and match (x + y, (x - y) w) directly.
TEST(ButterflyIoFr, SameValuesSerialAndParallel) {
  testing::TestRng rng = testing::test_rng();
  ThreadPool eight(8);
  for (std::size_t gap : {1024, 1025}) {
    const std::vector<Fr> input = random_fr_vector(2 * gap, rng);
    const std::vector<Fr> roots = random_fr_vector(gap, rng);
    std::vector<Fr> expected = input;
    for (std::size_t j = 0; j < gap; ++j) {
      Fr d = input[j];
      fr_sub_assign(d, input[gap + j]);
      fr_add_assign(expected[j], input[gap + j]);
      expected[gap + j] = fr_mul(d, roots[j]);
    }
    for (std::size_t threads : {1, 8}) {
      std::vector<Fr> v = input;
      eight.execute([&] { butterfly_io_fr(v, gap, 1, threads, roots, 1); });
      EXPECT_EQ(v, expected) << gap << " " << threads;
    }
  }
}

// Fewer stepped roots than pairs: only the pairs with a root change, nothing past the table
// is read.
TEST(ButterflyIoFr, PairsStopWithTheRoots) {
  testing::TestRng rng = testing::test_rng();
  const std::vector<Fr> input = random_fr_vector(16, rng);
  const std::vector<Fr> roots = random_fr_vector(5, rng);  // stepped by 2: indices 0, 2, 4
  std::vector<Fr> v = input;
  butterfly_io_fr(v, 8, 1, 1, roots, 2);
  for (std::size_t j = 0; j < 8; ++j) {
    if (j < 3) {
      Fr d = input[j];
      fr_sub_assign(d, input[8 + j]);
      EXPECT_EQ(v[8 + j], fr_mul(d, roots[2 * j])) << j;
    } else {
      EXPECT_EQ(v[j], input[j]) << j;
      EXPECT_EQ(v[8 + j], input[8 + j]) << j;
    }
  }
}

TEST(FftDeathTest, CallerErrorsStopWithAMessage) {
  const EvaluationDomain d = *new_evaluation_domain(8);
  const FftRootTable table = precompute_fft(d);
  EXPECT_DEATH(fft_with_precomputation(d, std::vector<Fr>(9), table), "capacity overflow");
  // A smaller domain's table cannot serve a larger domain.
  const EvaluationDomain big = *new_evaluation_domain(16);
  EXPECT_DEATH(fft_with_precomputation(big, std::vector<Fr>(16), table),
               "called `Option::unwrap\\(\\)` on a `None` value");
  std::vector<Fr> wrong_length(4);
  EXPECT_DEATH(fft_in_place_with_precomputation(d, wrong_length, table),
               "FFT input of 4 values over a domain of 8 points");
}

}  // namespace
}  // namespace zuro
