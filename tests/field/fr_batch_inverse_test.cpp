// Batch inversion against GMP's modular inverse.
#include "field/fr_batch_inverse.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/thread_pool.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

// c * x^-1 for non-zero x, zero for zero.
Fr expected_inverse(const Fr& x, const Fr& c) {
  if (x.is_zero()) return x;
  mpz_class inv;
  mpz_invert(inv.get_mpz_t(), value_of(x).get_mpz_t(), fr_modulus().get_mpz_t());
  mpz_class r = (inv * value_of(c)) % fr_modulus();
  return fr_of(r);
}

// Random elements with zeros at random places, plus the self-inverse values 1 and -1.
std::vector<Fr> sample(TestRng& rng, std::size_t len) {
  std::vector<Fr> v(len);
  for (std::size_t i = 0; i < len; ++i) {
    switch (rng() % 8) {
      case 0: v[i] = kFrZero; break;
      case 1: v[i] = (rng() & 1) ? kFrOne : fr_neg(kFrOne); break;
      default: v[i] = random_fr(rng);
    }
  }
  return v;
}

void expect_inverted(const std::vector<Fr>& before, const std::vector<Fr>& after, const Fr& c) {
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    ASSERT_EQ(after[i], expected_inverse(before[i], c)) << "index " << i << " of " << before.size();
}

const std::size_t kLengths[] = {0, 1, 2, 3, 7, 10, 64, 1000, 4097};

TEST(FrBatchInverseSerial, InvertsNonZerosTimesCoefficient) {
  TestRng rng = test_rng();
  for (std::size_t len : kLengths) {
    const Fr c = random_fr(rng);
    const std::vector<Fr> before = sample(rng, len);
    std::vector<Fr> v = before;
    fr_batch_inverse_serial(v, c);
    expect_inverted(before, v, c);
    v = before;
    fr_batch_inverse_serial(v, kFrOne);
    expect_inverted(before, v, kFrOne);
  }
}

TEST(FrBatchInverse, InvertsOnTheCallingThreadsPool) {
  TestRng rng = test_rng();
  // From outside every pool, and from pools smaller and larger than the slices.
  for (std::size_t pool_size : {0u, 1u, 3u, 16u, 64u}) {
    for (std::size_t len : kLengths) {
      const std::vector<Fr> before = sample(rng, len);
      std::vector<Fr> v = before;
      if (pool_size == 0) {
        fr_batch_inverse(v);
      } else {
        ThreadPool pool(pool_size);
        pool.execute([&] { fr_batch_inverse(v); });
      }
      expect_inverted(before, v, kFrOne);
    }
  }
}

TEST(FrBatchInverse, ZerosOnlyAndEmptyAreUnchanged) {
  std::vector<Fr> zeros(37, kFrZero);
  fr_batch_inverse(zeros);
  EXPECT_EQ(zeros, std::vector<Fr>(37, kFrZero));
  fr_batch_inverse_serial(zeros, kFrOne);
  EXPECT_EQ(zeros, std::vector<Fr>(37, kFrZero));

  std::vector<Fr> empty;
  fr_batch_inverse(empty);
  fr_batch_inverse_serial(empty, kFrOne);
  EXPECT_TRUE(empty.empty());
}

// Inverting twice gives back the input, zeros included.
TEST(FrBatchInverse, IsAnInvolution) {
  TestRng rng = test_rng();
  const std::vector<Fr> before = sample(rng, 5000);
  std::vector<Fr> v = before;
  fr_batch_inverse(v);
  fr_batch_inverse(v);
  EXPECT_EQ(v, before);
}

TEST(FrBatchInverse, ChunkSize) {
  struct Case {
    std::size_t len, threads, expected;
  };
  const Case cases[] = {
      {10, 4, 2},               // 5 chunks of 2
      {17, 4, 4},               // 5 chunks, the last of 1
      {16, 16, 1}, {3, 16, 1},  // more threads than elements: one element per chunk
      {0, 4, 1},   {1, 1, 1},  {16384, 8, 2048}, {16384, 6, 2730},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fr_batch_inverse_chunk_size(c.len, c.threads), c.expected) << c.len << " on " << c.threads;
}

}  // namespace
}  // namespace zuro::testing
