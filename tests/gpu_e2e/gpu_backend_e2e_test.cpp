// The GPU backend end to end on the CPU layer, called as the prover calls it: gpu_init with the
// FFT roots and the Lagrange basis of the 16384-point domain (which builds the full 3 GiB table
// of multiples), gpu_update_epoch, then batches of seeds. Building the table takes tens of
// seconds, so it happens once for the whole program.
//
// The oracle does not go through our transforms or MSMs: the basis of the stand-in reference
// string, whose secret beta is public, has L_i = L_i(beta)·G, so the commitment to the
// evaluations of h·E over the domain is (h(beta)·E(beta))·G for the hashed polynomial h and
// the epoch polynomial E (their product has degree 16382, below the domain size).
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "backend/gpu_context_test_access.h"
#include "base/thread_pool.h"
#include "commit/domain/evaluation_domain.h"
#include "commit/domain/fft.h"
#include "commit/kzg/kzg_commit.h"
#include "curve/g1.h"
#include "curve/glv.h"
#include "field/fr_batch_inverse.h"
#include "gpu/backend/gpu_context_holder.h"
#include "gpu/backend/gpu_entry_points.h"
#include "gpu/cuda_api.h"
#include "gpu/kernels/openssl_blake2b.h"
#include "support/gmp_oracle.h"
#include "support/stand_in_srs.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

constexpr uint64_t kDomainSize = 16384;
constexpr uint64_t kCoefficients = 8192;
constexpr uint64_t kBatch = 8;
constexpr uint64_t kSlots = 2;

using Seed = std::array<uint8_t, 32>;

Fr horner(const std::vector<Fr>& coefficients, const Fr& x) {
  Fr acc = kFrZero;
  for (auto it = coefficients.rbegin(); it != coefficients.rend(); ++it) {
    fr_mul_in_place(acc, x);
    fr_add_assign(acc, *it);
  }
  return acc;
}

// The prover's polynomial of a seed: 8192 coefficients, BLAKE2b-512(seed ‖ u32 LE k) mod r.
std::vector<Fr> hashed_polynomial(const Seed& seed) {
  std::vector<Fr> coefficients(kCoefficients);
  for (uint32_t k = 0; k < kCoefficients; ++k) {
    std::array<uint8_t, 36> message{};
    std::memcpy(message.data(), seed.data(), 32);
    for (int b = 0; b < 4; ++b) message[32 + b] = static_cast<uint8_t>(k >> (8 * b));
    const auto digest = testing::openssl_blake2b512(message);
    coefficients[k] = fr_from_bytes_le_mod_order(digest);
  }
  return coefficients;
}

// Everything the backend is given, and what the oracle needs.
struct BackendSetup {
  EvaluationDomain domain = *new_evaluation_domain(kDomainSize);
  Fr beta = testing::fr_of(testing::kStandInBeta);
  std::vector<Fr> roots;
  std::vector<G1Affine> basis;
  std::vector<Fr> epoch_coefficients;
  std::vector<Fr> epoch_evaluations;
  Fr epoch_at_beta;
  double init_seconds = 0;

  BackendSetup() {
    std::mt19937_64 rng(20261212);
    roots.resize(kDomainSize / 2);
    Fr power = kFrOne;
    for (Fr& root : roots) {
      root = power;
      fr_mul_in_place(power, domain.root);
    }
    // L_i(beta) = w^i (beta^n - 1) / (n (beta - w^i)).
    std::vector<Fr> denominators(kDomainSize), lagrange(kDomainSize);
    const Fr vanishing = evaluate_vanishing_polynomial(domain, beta);
    power = kFrOne;
    for (uint64_t i = 0; i < kDomainSize; ++i) {
      Fr d = beta;
      fr_sub_assign(d, power);
      denominators[i] = fr_mul(d, domain.size_as_fr);
      lagrange[i] = fr_mul(power, vanishing);
      fr_mul_in_place(power, domain.root);
    }
    fr_batch_inverse(denominators);
    std::vector<G1Projective> points(kDomainSize);
    const G1Projective g = g1_from_affine(kG1Generator);
    parallel_for(0, kDomainSize, 256, [&](std::size_t lo, std::size_t hi) {
      for (std::size_t i = lo; i < hi; ++i) points[i] = g1_mul_glv(g, fr_mul(lagrange[i], denominators[i]));
    });
    basis = g1_batch_normalize(std::move(points));

    epoch_coefficients.resize(kCoefficients);
    for (Fr& c : epoch_coefficients) c = testing::random_fr(rng);
    epoch_at_beta = horner(epoch_coefficients, beta);
    epoch_evaluations = epoch_coefficients;
    epoch_evaluations.resize(kDomainSize, kFrZero);
    fft_in_place(domain, epoch_evaluations);

    static_assert(sizeof(G1Affine) == 104);
    const auto start = std::chrono::steady_clock::now();
    GpuResult r{};
    gpu_init(&r, 0, kSlots, kBatch, roots.data(), roots.size(), basis.data(), basis.size(), sizeof(G1Affine));
    init_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.code != 0) {
      std::fprintf(stderr, "gpu_init failed: %d %s\n", r.code, r.message ? r.message : "");
      std::abort();
    }
    std::printf("gpu_init on the CPU layer: %.1f s\n", init_seconds);
    upload_epoch(epoch_evaluations);
  }

  static void upload_epoch(const std::vector<Fr>& evaluations) {
    GpuResult r{};
    gpu_update_epoch(&r, evaluations.data(), evaluations.size());
    ASSERT_EQ(r.code, 0) << (r.message ? r.message : "");
  }

  G1Affine expected_commitment(const Seed& seed) const {
    const Fr h_at_beta = horner(hashed_polynomial(seed), beta);
    return g1_to_affine(g1_mul_glv(g1_from_affine(kG1Generator), fr_mul(h_at_beta, epoch_at_beta)));
  }
};

const BackendSetup& setup() {
  static const BackendSetup s;
  return s;
}

std::vector<G1Projective> prove(const std::vector<Seed>& seeds) {
  std::vector<G1Projective> out(seeds.size());
  GpuResult r{};
  gpu_prove_batch(&r, 0, seeds.size(), out.data(), seeds.front().data());
  EXPECT_EQ(r.code, 0) << (r.message ? r.message : "");
  std::free(r.message);
  return out;
}

std::vector<Seed> random_seeds(std::size_t n, std::mt19937_64& rng) {
  std::vector<Seed> seeds(n);
  for (Seed& s : seeds)
    for (uint8_t& b : s) b = static_cast<uint8_t>(rng());
  return seeds;
}

class GpuBackendEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setup(); }
};

TEST_F(GpuBackendEndToEnd, EveryCommitmentOfABatchIsTheCpuCommitment) {
  auto rng = testing::test_rng();
  const std::vector<Seed> seeds = random_seeds(kBatch, rng);
  const std::vector<G1Projective> points = prove(seeds);
  for (std::size_t p = 0; p < seeds.size(); ++p)
    EXPECT_EQ(g1_to_affine(points[p]), setup().expected_commitment(seeds[p])) << "nonce " << p;
}

// The prover's own path for one nonce: FFT of the hashed polynomial, product with the epoch
// evaluations, commitment in the Lagrange basis.
TEST_F(GpuBackendEndToEnd, AgreesWithTheKzgCommitmentOfTheProver) {
  auto rng = testing::test_rng();
  const std::vector<Seed> seeds = random_seeds(1, rng);
  const BackendSetup& s = setup();
  std::vector<Fr> evaluations = hashed_polynomial(seeds[0]);
  evaluations.resize(kDomainSize, kFrZero);
  fft_in_place(s.domain, evaluations);
  for (uint64_t i = 0; i < kDomainSize; ++i) fr_mul_in_place(evaluations[i], s.epoch_evaluations[i]);
  LagrangeBasis basis{G1AffinePoints::view(s.basis), {}, s.domain};
  std::atomic<bool> terminator{false};
  const auto commitment = kzg_commit_lagrange(basis, evaluations, std::nullopt, terminator, nullptr);
  ASSERT_TRUE(commitment.has_value());
  EXPECT_EQ(g1_to_affine(prove(seeds)[0]), commitment.value().first.point);
}

TEST_F(GpuBackendEndToEnd, ResultsDependOnlyOnTheSeed) {
  auto rng = testing::test_rng();
  std::vector<Seed> seeds = random_seeds(5, rng);
  seeds[3] = seeds[1];  // the same seed twice in one batch
  const std::vector<G1Projective> batch = prove(seeds);
  EXPECT_EQ(g1_to_affine(batch[3]), g1_to_affine(batch[1]));
  // Alone, and at another position of a differently sized batch: the same points. Repeated
  // batches also pass through both slots.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(g1_to_affine(prove({seeds[2]})[0]), g1_to_affine(batch[2]));
    const std::vector<G1Projective> reversed = prove({seeds[4], seeds[2], seeds[0]});
    EXPECT_EQ(g1_to_affine(reversed[0]), g1_to_affine(batch[4]));
    EXPECT_EQ(g1_to_affine(reversed[2]), g1_to_affine(batch[0]));
  }
}

// Concurrent batches from several threads, as the prover pool calls: each gets its own answer.
TEST_F(GpuBackendEndToEnd, ConcurrentBatchesGetTheirOwnResults) {
  auto rng = testing::test_rng();
  const std::vector<Seed> seeds = random_seeds(4, rng);
  std::vector<G1Affine> expected;
  for (const Seed& s : seeds) expected.push_back(setup().expected_commitment(s));
  std::vector<std::thread> threads;
  std::vector<G1Affine> got(seeds.size());
  for (std::size_t t = 0; t < seeds.size(); ++t)
    threads.emplace_back([&, t] { got[t] = g1_to_affine(prove({seeds[t]})[0]); });
  for (auto& th : threads) th.join();
  EXPECT_EQ(got, expected);
}

// Entries of the table of multiples in the first and the last chunk: entry 2048·b + k is k·L_b
// in affine form, (0, 0) for k = 0.
TEST_F(GpuBackendEndToEnd, TableEntriesAreMultiplesOfTheBases) {
  gpu::GpuContext& ctx = *gpu::gpu_context_holder().ctx;
  const affine_t* table = gpu::GpuContextTestAccess::table(ctx);
  for (const uint64_t b : {uint64_t{0}, uint64_t{255}, uint64_t{16128}, uint64_t{16383}}) {
    for (const uint64_t k : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{1000}, uint64_t{2047}}) {
      affine_t entry{};
      ASSERT_EQ(cudaMemcpy(&entry, table + 2048 * b + k, sizeof entry, cudaMemcpyDeviceToHost), cudaSuccess);
      // The table writes infinity as (0, 0).
      Fq expected_x = kFqZero, expected_y = kFqZero;
      if (k != 0) {
        const G1Affine multiple = g1_to_affine(g1_mul_glv(g1_from_affine(setup().basis[b]), fr_from_u64(k)));
        expected_x = multiple.x;
        expected_y = multiple.y;
      }
      const Fq x = fp_t::to_host(entry.x), y = fp_t::to_host(entry.y);
      EXPECT_EQ(x, expected_x) << "base " << b << " multiple " << k;
      EXPECT_EQ(y, expected_y) << "base " << b << " multiple " << k;
    }
  }
}

TEST_F(GpuBackendEndToEnd, AZeroEpochGivesThePointAtInfinity) {
  auto rng = testing::test_rng();
  BackendSetup::upload_epoch(std::vector<Fr>(kDomainSize, kFrZero));
  const std::vector<G1Projective> points = prove(random_seeds(2, rng));
  BackendSetup::upload_epoch(setup().epoch_evaluations);
  for (const G1Projective& p : points) EXPECT_TRUE(p.z.is_zero());
}

}  // namespace
}  // namespace zuro
