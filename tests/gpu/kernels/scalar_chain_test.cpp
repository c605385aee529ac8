// The scalar steps of a batch, launched with the pipeline's grids, against the CPU prover's
// computation: hashed coefficients (OpenSSL and GMP), the CPU FFT over the product domain and
// the product with the epoch evaluations, as canonical integers.
#include "gpu/kernels/scalar_chain.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "commit/domain/evaluation_domain.h"
#include "commit/domain/fft.h"
#include "gpu/kernels/device_fr.h"
#include "gpu/kernels/openssl_blake2b.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace {

using zuro::Fr;
using zuro::testing::to_device;

constexpr std::size_t kPolySize = 16384;

// One nonce (32 blocks per launch, 32 for the swaps, 64 for the product) and three, whose
// grids round the swaps up to 96 blocks with the last one partly idle.
TEST(ScalarChain, PipelineGridsGiveTheCpuProverScalars) {
  zuro::testing::TestRng rng = zuro::testing::test_rng();
  const zuro::EvaluationDomain domain = *zuro::new_evaluation_domain(kPolySize);
  std::vector<Fr> powers = zuro::domain_elements(domain);
  powers.resize(kPolySize / 2);
  const std::vector<fr_t> roots = to_device(powers);
  std::vector<Fr> epoch(kPolySize);
  for (Fr& e : epoch) e = zuro::testing::random_fr(rng);
  const std::vector<fr_t> device_epoch = to_device(epoch);
  const mpz_class r = zuro::testing::fr_modulus();

  for (uint32_t n : {1u, 3u}) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> seeds(32 * n);
    for (auto& byte : seeds) byte = static_cast<uint8_t>(rng());
    std::vector<fr_t> poly(kPolySize * n, fr_t::zero());
    zuro::testing::run_scalar_chain(poly.data(), seeds.data(), roots.data(), device_epoch.data(), n);

    for (uint32_t p = 0; p < n; ++p) {
      std::vector<Fr> values(kPolySize / 2);
      for (uint32_t k = 0; k < kPolySize / 2; ++k)
        values[k] = zuro::testing::expected_hash_coefficient(&seeds[32 * p], k);
      zuro::fft_in_place(domain, values);
      for (std::size_t i = 0; i < kPolySize; ++i) {
        mpz_class got;
        mpz_import(got.get_mpz_t(), 8, -1, sizeof(uint32_t), 0, 0, poly[kPolySize * p + i].val);
        ASSERT_EQ(got, zuro::testing::value_of(values[i]) * zuro::testing::value_of(epoch[i]) % r)
            << "nonce " << p << ", element " << i;
      }
    }
  }
}

}  // namespace
