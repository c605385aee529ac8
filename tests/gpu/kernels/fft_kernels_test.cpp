// The device transform (fourteen stages and the bit-reversal) on the CPU layer against the
// forward FFT of the commitment layer over the same 16384-point domain.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "commit/domain/evaluation_domain.h"
#include "commit/domain/fft.h"
#include "field/fr.h"
#include "gpu/kernels/device_fr.h"
#include "gpu/kernels/fft_derange_swap_dict.h"
#include "gpu/kernels/launch_on_cpu.h"
#include "gpu/kernels/scalar_chain.h"
#include "gpu/kernels/scalar_kernels.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace {

using zuro::EvaluationDomain;
using zuro::Fr;
using zuro::kFrOne;
using zuro::testing::to_device;
using zuro::testing::to_host;

constexpr std::size_t kPolySize = 16384;

const EvaluationDomain& product_domain() {
  static const EvaluationDomain d = *zuro::new_evaluation_domain(kPolySize);
  return d;
}

// roots[k] = w^k for k < 8192, the table the batch pipeline uploads.
const std::vector<fr_t>& device_roots() {
  static const std::vector<fr_t> roots = [] {
    std::vector<Fr> powers = zuro::domain_elements(product_domain());
    powers.resize(kPolySize / 2);
    return to_device(powers);
  }();
  return roots;
}

uint32_t reverse_14_bits(uint32_t a) {
  uint32_t r = 0;
  for (uint32_t bit = 0; bit < 14; ++bit)
    if (a & (1u << bit)) r |= 1u << (13 - bit);
  return r;
}

std::vector<Fr> random_vector(std::size_t size, zuro::testing::TestRng& rng) {
  std::vector<Fr> v(size);
  for (Fr& a : v) a = zuro::testing::random_fr(rng);
  return v;
}

// Three polynomials at once: a hashed-like one (upper half zero), a full one, and the first
// again, each against the CPU transform; the same input gives the same output at any position.
TEST(FftKernels, MatchCpuTransformOnABatch) {
  zuro::testing::TestRng rng = zuro::testing::test_rng();
  std::vector<Fr> half = random_vector(kPolySize / 2, rng);
  half.resize(kPolySize);
  const std::vector<std::vector<Fr>> inputs = {half, random_vector(kPolySize, rng), half};

  std::vector<fr_t> batch;
  for (const auto& v : inputs) {
    const std::vector<fr_t> d = to_device(v);
    batch.insert(batch.end(), d.begin(), d.end());
  }
  zuro::testing::run_fft_kernels(batch.data(), device_roots().data(), static_cast<uint32_t>(inputs.size()));

  for (std::size_t p = 0; p < inputs.size(); ++p) {
    std::vector<Fr> expected = inputs[p];
    zuro::fft_in_place(product_domain(), expected);
    const std::vector<fr_t> got(batch.begin() + p * kPolySize, batch.begin() + (p + 1) * kPolySize);
    EXPECT_EQ(to_host(got), expected) << "nonce " << p;
  }
}

// The constant one transforms to all ones; x transforms to w^i at element i.
TEST(FftKernels, UnitPolynomials) {
  std::vector<fr_t> batch(2 * kPolySize, fr_t::zero());
  batch[0] = fr_t::one();
  batch[kPolySize + 1] = fr_t::one();
  zuro::testing::run_fft_kernels(batch.data(), device_roots().data(), 2);

  const std::vector<Fr> powers = zuro::domain_elements(product_domain());
  for (std::size_t i = 0; i < kPolySize; ++i) {
    ASSERT_EQ(to_host(batch[i]), kFrOne) << i;
    ASSERT_EQ(to_host(batch[kPolySize + i]), powers[i]) << i;
  }
  // w^i computed by GMP, at a few points: w has order 16384 exactly.
  const mpz_class w = zuro::testing::value_of(product_domain().root);
  const mpz_class r = zuro::testing::fr_modulus();
  for (unsigned i : {1u, 2u, 4095u, 8192u, 16383u}) {
    mpz_class expected;
    mpz_powm_ui(expected.get_mpz_t(), w.get_mpz_t(), i, r.get_mpz_t());
    EXPECT_EQ(zuro::testing::value_of(to_host(batch[kPolySize + i])), expected) << i;
  }
  EXPECT_EQ(to_host(batch[kPolySize + 8192]), zuro::fr_neg(kFrOne));
}

// One pass moves element rev14(i) to i in every polynomial; two passes restore the input.
TEST(FftDerange, IsTheBitReversalAndAnInvolution) {
  zuro::testing::TestRng rng = zuro::testing::test_rng();
  const uint32_t nonces = 2;
  const std::vector<fr_t> input = to_device(random_vector(nonces * kPolySize, rng));
  std::vector<fr_t> v = input;
  const uint64_t count = 8128 * nonces;
  zuro::testing::launch_on_cpu(&fft_derange_helper, zuro::testing::blocks_for(count), dim3(256), v.data(), count);
  for (std::size_t p = 0; p < nonces; ++p)
    for (uint32_t i = 0; i < kPolySize; ++i)
      ASSERT_EQ(v[p * kPolySize + i], input[p * kPolySize + reverse_14_bits(i)]) << p << " " << i;
  zuro::testing::launch_on_cpu(&fft_derange_helper, zuro::testing::blocks_for(count), dim3(256), v.data(), count);
  EXPECT_EQ(to_host(v), to_host(input));
}

// The swap table: ascending first indices, each paired with its reversal; the pairs are
// disjoint and cover exactly the indices that are not 14-bit palindromes.
TEST(FftDerange, SwapTableCoversEveryNonPalindromeOnce) {
  std::vector<int> seen(kPolySize, 0);
  uint32_t previous = 0;
  for (std::size_t e = 0; e < fft_derange_helper_swap_dict.size(); ++e) {
    const fft_swap_pair pair = fft_derange_helper_swap_dict[e];
    ASSERT_EQ(pair.b, reverse_14_bits(pair.a)) << e;
    ASSERT_LT(pair.a, pair.b) << e;
    if (e > 0) {
      ASSERT_GT(pair.a, previous) << e;
    }
    previous = pair.a;
    ++seen[pair.a];
    ++seen[pair.b];
  }
  std::size_t palindromes = 0;
  for (uint32_t i = 0; i < kPolySize; ++i) {
    const bool palindrome = reverse_14_bits(i) == i;
    palindromes += palindrome;
    ASSERT_EQ(seen[i], palindrome ? 0 : 1) << i;
  }
  EXPECT_EQ(palindromes, 128u);
  EXPECT_EQ(fft_derange_helper_swap_dict.size(), 8128u);
}

// A launch whose grid exceeds its count: only the first `count` butterflies or swaps happen,
// and a count of zero changes nothing.
TEST(FftKernels, ThreadsBeyondCountChangeNothing) {
  zuro::testing::TestRng rng = zuro::testing::test_rng();
  const std::vector<fr_t> input = to_device(random_vector(2 * kPolySize, rng));
  std::vector<fr_t> v = input;
  // The first stage on nonce 0 only: 8192 butterflies, grid for two nonces.
  zuro::testing::launch_on_cpu(&fft_io_helper_step, dim3(64), dim3(256), v.data(), device_roots().data(), uint64_t{1},
                               uint64_t{8192});
  for (std::size_t i = kPolySize; i < 2 * kPolySize; ++i) ASSERT_EQ(v[i], input[i]) << i;
  // The first stage pairs j with j + 8192 and twists the difference by w^j.
  const std::vector<Fr> powers = zuro::domain_elements(product_domain());
  for (std::size_t j = 0; j < 8192; ++j) {
    Fr sum = to_host(input[j]), difference = to_host(input[j]);
    zuro::fr_add_assign(sum, to_host(input[j + 8192]));
    zuro::fr_sub_assign(difference, to_host(input[j + 8192]));
    ASSERT_EQ(to_host(v[j]), sum) << j;
    ASSERT_EQ(to_host(v[j + 8192]), zuro::fr_mul(difference, powers[j])) << j;
  }
  v = input;
  zuro::testing::launch_on_cpu(&fft_io_helper_step, dim3(64), dim3(256), v.data(), device_roots().data(), uint64_t{1},
                               uint64_t{0});
  zuro::testing::launch_on_cpu(&fft_derange_helper, dim3(64), dim3(256), v.data(), uint64_t{0});
  EXPECT_EQ(to_host(v), to_host(input));
  // Swaps of nonce 0 only.
  zuro::testing::launch_on_cpu(&fft_derange_helper, dim3(64), dim3(256), v.data(), uint64_t{8128});
  for (std::size_t i = kPolySize; i < 2 * kPolySize; ++i) ASSERT_EQ(v[i], input[i]) << i;
}

}  // namespace
