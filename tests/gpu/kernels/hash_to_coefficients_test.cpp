// Coefficient hashing on the CPU against OpenSSL's BLAKE2b-512 reduced mod r by GMP, and a
// value computed independently in Python.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "gpu/kernels/device_fr.h"
#include "gpu/kernels/launch_on_cpu.h"
#include "gpu/kernels/openssl_blake2b.h"
#include "gpu/kernels/scalar_kernels.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace {

using zuro::Fr;
using zuro::testing::launch_on_cpu;
using zuro::testing::to_device;
using zuro::testing::untouched_marker;

constexpr std::size_t kPolySize = 16384;

using Seed = std::array<uint8_t, 32>;

std::vector<fr_t> hash_batch(const std::vector<Seed>& seeds) {
  const std::size_t n = seeds.size();
  std::vector<fr_t> poly(kPolySize * n, untouched_marker());
  std::vector<uint8_t> seed_bytes;
  for (const Seed& s : seeds) seed_bytes.insert(seed_bytes.end(), s.begin(), s.end());
  launch_on_cpu(&hash_to_coefficients, dim3(static_cast<unsigned>(32 * n)), dim3(256), poly.data(),
                static_cast<const uint8_t*>(seed_bytes.data()), uint64_t{8192 * n});
  return poly;
}

Seed counting_seed() {
  Seed s;
  for (int i = 0; i < 32; ++i) s[i] = static_cast<uint8_t>(i);
  return s;
}

// Seed 00 01 .. 1f: coefficient k hashes those 32 bytes and k as four little-endian bytes.
// Expected values: Python's hashlib.blake2b of the 36 bytes, reduced mod r.
TEST(HashToCoefficients, CountingSeedMatchesIndependentValues) {
  const std::vector<fr_t> poly = hash_batch({counting_seed()});
  struct Case {
    uint32_t k;
    const char* canonical;
  };
  const Case cases[] = {
      {0, "0x31fec5acc86308bfc6710b4791b8cf2d8953d71c143f65115f8cb751d998119"},
      {8191, "0x18df93139d83bbb2e7c65215b0dc612ec3e7bb3754610bdd745924ae8278c01"},
  };
  for (const Case& c : cases) {
    const Fr expected = zuro::testing::fr_of(mpz_class(c.canonical, 0));
    EXPECT_EQ(zuro::testing::to_host(poly[c.k]), expected) << c.k;
  }
}

// Every coefficient of every nonce, the same seed at two positions of the batch, and the
// upper half of each polynomial left as it was.
TEST(HashToCoefficients, EveryCoefficientOfABatch) {
  zuro::testing::TestRng rng = zuro::testing::test_rng();
  Seed random_seed;
  for (auto& byte : random_seed) byte = static_cast<uint8_t>(rng());
  const std::vector<Seed> seeds = {counting_seed(), random_seed, counting_seed()};
  const std::vector<fr_t> poly = hash_batch(seeds);

  for (std::size_t p = 0; p < 2; ++p)
    for (uint32_t k = 0; k < 8192; ++k)
      ASSERT_EQ(zuro::testing::to_host(poly[kPolySize * p + k]),
                zuro::testing::expected_hash_coefficient(seeds[p].data(), k))
          << "nonce " << p << ", coefficient " << k;
  for (std::size_t k = 0; k < kPolySize; ++k) ASSERT_EQ(poly[2 * kPolySize + k], poly[k]) << k;
  for (std::size_t p = 0; p < seeds.size(); ++p)
    for (std::size_t k = 8192; k < kPolySize; ++k)
      ASSERT_EQ(poly[kPolySize * p + k], untouched_marker()) << "nonce " << p << ", coefficient " << k;
}

// More seeds, at random indices.
TEST(HashToCoefficients, RandomSeedsAgainstOracle) {
  zuro::testing::TestRng rng = zuro::testing::test_rng();
  std::vector<Seed> seeds(4);
  for (Seed& s : seeds)
    for (auto& byte : s) byte = static_cast<uint8_t>(rng());
  const std::vector<fr_t> poly = hash_batch(seeds);
  for (std::size_t p = 0; p < seeds.size(); ++p)
    for (int i = 0; i < 64; ++i) {
      const uint32_t k = static_cast<uint32_t>(rng() % 8192);
      ASSERT_EQ(zuro::testing::to_host(poly[kPolySize * p + k]),
                zuro::testing::expected_hash_coefficient(seeds[p].data(), k))
          << p << " " << k;
    }
}

// A grid larger than the count: the surplus threads write nothing.
TEST(HashToCoefficients, ThreadsBeyondCountWriteNothing) {
  const Seed seed = counting_seed();
  std::vector<fr_t> poly(2 * kPolySize, untouched_marker());
  const uint64_t count = 100;
  launch_on_cpu(&hash_to_coefficients, dim3(64), dim3(256), poly.data(), static_cast<const uint8_t*>(seed.data()),
                count);
  for (std::size_t k = 0; k < count; ++k)
    ASSERT_EQ(zuro::testing::to_host(poly[k]), zuro::testing::expected_hash_coefficient(seed.data(), k));
  for (std::size_t k = count; k < poly.size(); ++k) ASSERT_EQ(poly[k], untouched_marker()) << k;

  std::vector<fr_t> untouched(kPolySize, untouched_marker());
  launch_on_cpu(&hash_to_coefficients, dim3(32), dim3(256), untouched.data(), static_cast<const uint8_t*>(seed.data()),
                uint64_t{0});
  for (const fr_t& a : untouched) ASSERT_EQ(a, untouched_marker());
}

}  // namespace
