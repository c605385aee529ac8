// Root power tables: the serial and the split construction, and tables for subdomains.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "base/thread_pool.h"
#include "commit/domain/evaluation_domain.h"
#include "commit/domain/fft_root_table.h"
#include "commit/domain/root_powers.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

// g^0 .. g^(count - 1) by a plain product chain.
std::vector<Fr> chain(const Fr& g, std::size_t count) {
  std::vector<Fr> out;
  Fr x = kFrOne;
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(x);
    fr_mul_in_place(x, g);
  }
  return out;
}

TEST(RootsOfUnity, HalfTheDomainOfConsecutivePowers) {
  // Sizes on both sides of the serial limit 128; 2^11 and 2^13 split unevenly (lo != hi).
  for (uint32_t log : {0u, 1u, 2u, 6u, 7u, 8u, 9u, 11u, 13u}) {
    SCOPED_TRACE(log);
    const EvaluationDomain d = *new_evaluation_domain(uint64_t{1} << log);
    for (std::size_t threads : {1, 8}) {
      ThreadPool pool(threads);
      const std::vector<Fr> roots = pool.execute([&] { return roots_of_unity(d, d.root); });
      EXPECT_EQ(roots, chain(d.root, d.size / 2));
    }
  }
  const EvaluationDomain two = *new_evaluation_domain(2);
  EXPECT_EQ(roots_of_unity(two, two.root), std::vector<Fr>{kFrOne});
}

TEST(ComputePowersParallel, FillsPowersOfTheFirstSquare) {
  testing::TestRng rng = testing::test_rng();
  const Fr g = testing::random_fr(rng);
  for (std::size_t L : {0, 1, 7, 8, 9, 12}) {
    std::vector<Fr> squares;
    Fr x = g;
    for (std::size_t i = 0; i < L; ++i, fr_square_in_place(x)) squares.push_back(x);
    std::vector<Fr> out(std::size_t{1} << L);
    compute_powers_parallel(out, squares);
    EXPECT_EQ(out, chain(g, out.size())) << L;
  }
}

TEST(ComputePowersParallelDeathTest, WrongOutputLengthStops) {
  const std::vector<Fr> squares(3, kFrOne);
  std::vector<Fr> out(7);
  EXPECT_DEATH(compute_powers_parallel(out, squares), "assertion `left == right` failed\n  left: 7\n right: 2\\^3");
}

TEST(FftRootTable, ForwardAndInverseTablesArePowersOfTheRoots) {
  const EvaluationDomain d = *new_evaluation_domain(1024);
  const FftRootTable fwd = precompute_fft(d);
  const FftRootTable inv = precompute_ifft(d);
  EXPECT_EQ(fwd.domain(), d);
  EXPECT_EQ(inv.domain(), d);
  ASSERT_EQ(fwd.roots().size(), 512u);
  ASSERT_EQ(inv.roots().size(), 512u);
  const mpz_class root = testing::value_of(d.root);
  for (std::size_t i = 0; i < 512; i += 37) {
    mpz_class expected;
    mpz_powm_ui(expected.get_mpz_t(), root.get_mpz_t(), i, testing::fr_modulus().get_mpz_t());
    EXPECT_EQ(testing::value_of(fwd.roots()[i]), expected) << i;
    EXPECT_EQ(fr_mul(fwd.roots()[i], inv.roots()[i]), kFrOne) << i;
  }
  EXPECT_TRUE(precompute_fft(*new_evaluation_domain(1)).roots().empty());
}

TEST(SubdomainPrecomputation, EachCase) {
  const EvaluationDomain big = *new_evaluation_domain(64);
  const EvaluationDomain half = *new_evaluation_domain(32);
  const EvaluationDomain eighth = *new_evaluation_domain(8);
  const EvaluationDomain one = *new_evaluation_domain(1);
  const FftRootTable table = precompute_fft(big);

  // The same domain shares the roots instead of copying them.
  const std::optional<FftRootTable> same = subdomain_precomputation(table, big);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->roots().data(), table.roots().data());

  // Smaller domains take every s-th root, which are their own roots.
  for (const EvaluationDomain& d : {half, eighth}) {
    const std::optional<FftRootTable> sub = subdomain_precomputation(table, d);
    ASSERT_TRUE(sub.has_value());
    EXPECT_EQ(sub->domain(), d);
    const FftRootTable own = precompute_fft(d);
    const std::vector<Fr> expected(own.roots().begin(), own.roots().end());
    EXPECT_EQ(std::vector<Fr>(sub->roots().begin(), sub->roots().end()), expected);
  }

  // A one-point domain gets an empty table from any table, even a smaller one.
  const FftRootTable small = precompute_fft(eighth);
  for (const FftRootTable* t : {&table, &small}) {
    const std::optional<FftRootTable> sub = subdomain_precomputation(*t, one);
    ASSERT_TRUE(sub.has_value());
    EXPECT_TRUE(sub->roots().empty());
    EXPECT_EQ(sub->domain(), one);
  }

  // Larger domains, and equal sizes that are not the same domain, have no table.
  EXPECT_FALSE(subdomain_precomputation(small, big).has_value());
  EvaluationDomain other = big;
  other.generator_inv = kFrOne;
  EXPECT_FALSE(subdomain_precomputation(table, other).has_value());
}

// A table handed out for an equal domain stays valid after the original is gone.
TEST(SubdomainPrecomputation, SharedTableOutlivesItsSource) {
  const EvaluationDomain d = *new_evaluation_domain(256);
  std::optional<FftRootTable> original = precompute_fft(d);
  const std::vector<Fr> expected(original->roots().begin(), original->roots().end());
  const FftRootTable shared = *subdomain_precomputation(*original, d);
  original.reset();
  EXPECT_EQ(std::vector<Fr>(shared.roots().begin(), shared.roots().end()), expected);
}

}  // namespace
}  // namespace zuro
