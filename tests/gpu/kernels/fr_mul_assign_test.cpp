// The pointwise product that leaves Montgomery form, against GMP.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gpu/kernels/device_fr.h"
#include "gpu/kernels/launch_on_cpu.h"
#include "gpu/kernels/scalar_kernels.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace {

using zuro::Fr;
using zuro::testing::launch_on_cpu;
using zuro::testing::to_device;
using zuro::testing::to_host;
using zuro::testing::untouched_marker;
using zuro::testing::value_of;

constexpr std::size_t kPolySize = 16384;

// The canonical integer stored in a (not Montgomery form).
mpz_class stored_integer(const fr_t& a) {
  mpz_class v;
  mpz_import(v.get_mpz_t(), 8, -1, sizeof(uint32_t), 0, 0, a.val);
  return v;
}

std::vector<Fr> random_vector(std::size_t size, zuro::testing::TestRng& rng) {
  std::vector<Fr> v(size);
  for (Fr& a : v) a = zuro::testing::random_fr(rng);
  return v;
}

// Two polynomials meet the same 16384 epoch values: element t of the batch holds the
// canonical x·y mod r of a[t] = x·R and b[t mod 16384] = y·R.
TEST(FrMulAssign, CanonicalProductsOverABatch) {
  zuro::testing::TestRng rng = zuro::testing::test_rng();
  const std::vector<Fr> a = random_vector(2 * kPolySize, rng);
  const std::vector<Fr> b = random_vector(kPolySize, rng);
  std::vector<fr_t> out = to_device(a);
  const std::vector<fr_t> epoch = to_device(b);
  launch_on_cpu(&fr_mul_assign, dim3(128), dim3(256), out.data(), static_cast<const fr_t*>(epoch.data()),
                uint64_t{2 * kPolySize});
  const mpz_class r = zuro::testing::fr_modulus();
  for (std::size_t t = 0; t < out.size(); ++t)
    ASSERT_EQ(stored_integer(out[t]), value_of(a[t]) * value_of(b[t % kPolySize]) % r) << t;
}

// b = Montgomery one leaves a's canonical value; a zero factor on either side gives zero.
TEST(FrMulAssign, OneAndZero) {
  zuro::testing::TestRng rng = zuro::testing::test_rng();
  const std::vector<Fr> a = random_vector(kPolySize, rng);
  std::vector<fr_t> out = to_device(a);
  out[5] = fr_t::zero();
  std::vector<fr_t> epoch(kPolySize, fr_t::one());
  epoch[7] = fr_t::zero();
  launch_on_cpu(&fr_mul_assign, dim3(64), dim3(256), out.data(), static_cast<const fr_t*>(epoch.data()),
                uint64_t{kPolySize});
  for (std::size_t t = 0; t < kPolySize; ++t) {
    const mpz_class expected = (t == 5 || t == 7) ? mpz_class(0) : value_of(a[t]);
    ASSERT_EQ(stored_integer(out[t]), expected) << t;
  }
}

// Threads beyond the count write nothing, and a count of zero touches no element.
TEST(FrMulAssign, ThreadsBeyondCountWriteNothing) {
  std::vector<fr_t> out(kPolySize, untouched_marker());
  const std::vector<fr_t> epoch(kPolySize, fr_t::one());
  const std::vector<fr_t> values = to_device(std::vector<Fr>(kPolySize, zuro::kFrOne));
  std::copy(values.begin(), values.begin() + 300, out.begin());
  launch_on_cpu(&fr_mul_assign, dim3(64), dim3(256), out.data(), static_cast<const fr_t*>(epoch.data()), uint64_t{300});
  for (std::size_t t = 0; t < 300; ++t) ASSERT_EQ(stored_integer(out[t]), 1) << t;
  for (std::size_t t = 300; t < kPolySize; ++t) ASSERT_EQ(out[t], untouched_marker()) << t;

  std::vector<fr_t> untouched(kPolySize, untouched_marker());
  launch_on_cpu(&fr_mul_assign, dim3(64), dim3(256), untouched.data(), static_cast<const fr_t*>(epoch.data()),
                uint64_t{0});
  for (const fr_t& x : untouched) ASSERT_EQ(x, untouched_marker());
}

}  // namespace
