// A GpuContext for the batch pipeline's tests, built without gpu_init, and the commitments it
// must produce, computed the way the CPU prover does.
//
// The epoch evaluations are zero except at a few positions, so the MSM scalars are too: only
// the table entries of those positions are ever read, and only they are filled (all 2048
// multiples of a known point L_b = k_b·G each); the rest of the 3 GiB table stays unbacked.
// The expected commitment of a seed is then sum over the positions b of scalar_b·L_b =
// (sum of scalar_b·k_b mod r)·G, with scalar_b = FFT(hashed polynomial)[b]·epoch[b]: OpenSSL
// hashes, the commitment layer's FFT and GMP, none of it the backend's code.
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "commit/domain/evaluation_domain.h"
#include "commit/domain/fft.h"
#include "curve/g1.h"
#include "gpu/backend/gpu_context.h"
#include "gpu/backend/gpu_context_test_access.h"
#include "gpu/kernels/msm_test_support.h"
#include "gpu/kernels/openssl_blake2b.h"
#include "support/gmp_oracle.h"
#include "support/msm_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {

using gpu::GpuContext;
using gpu::GpuContextTestAccess;

inline constexpr std::size_t kDomainPoints = 16384;
inline constexpr std::size_t kMultiplesPerBase = 2048;
inline constexpr std::size_t kProjectiveBytes = 144;

struct SparseEpoch {
  EvaluationDomain domain;
  std::vector<fr_t> roots;          // the first 8192 powers of the domain's root
  std::vector<uint32_t> positions;  // where the epoch is not zero
  std::vector<Fr> values;           // the epoch there
  std::vector<Fr> logs;             // L at positions[k] is logs[k]·G
  std::vector<affine_t> multiples;  // m·L for position k at 2048·k + m
};

inline const SparseEpoch& sparse_epoch() {
  static const SparseEpoch epoch = [] {
    SparseEpoch e{*new_evaluation_domain(kDomainPoints), {}, {}, {}, {}, {}};
    std::vector<Fr> powers = domain_elements(e.domain);
    powers.resize(kDomainPoints / 2);
    for (const Fr& w : powers) e.roots.push_back(fr_t::from_host(w));

    TestRng rng = shared_rng("sparse epoch");
    // Both ends and the middle of the domain, and a few anywhere.
    e.positions = {0, 1, 8191, 8192, 16383};
    while (e.positions.size() < 16) {
      const auto position = static_cast<uint32_t>(rng() % kDomainPoints);
      if (std::find(e.positions.begin(), e.positions.end(), position) == e.positions.end())
        e.positions.push_back(position);
    }
    const KnownPoints points = make_known_points(e.positions.size(), rng);
    e.logs = points.logs;
    for (std::size_t k = 0; k < e.positions.size(); ++k) e.values.push_back(random_fr(rng));

    std::vector<G1Projective> multiples;
    for (const G1Affine& base : points.points) {
      G1Projective m = g1_zero();
      for (std::size_t i = 0; i < kMultiplesPerBase; ++i) {
        multiples.push_back(m);
        g1_add_assign_mixed(m, base);
      }
    }
    for (const G1Affine& m : g1_batch_normalize(std::move(multiples))) e.multiples.push_back(to_device_affine(m));
    return e;
  }();
  return epoch;
}

inline void check_cuda_ok(cudaError_t err) { ASSERT_EQ(err, cudaSuccess) << cudaGetErrorString(err); }

// Uploads the roots, the sparse epoch (or zeros everywhere) and the multiples the epoch needs.
inline void fill_tables(GpuContext& ctx, bool zero_epoch = false) {
  const SparseEpoch& e = sparse_epoch();
  check_cuda_ok(cudaMemcpy(GpuContextTestAccess::fft_roots(ctx), e.roots.data(), e.roots.size() * sizeof(fr_t),
                           cudaMemcpyHostToDevice));
  std::vector<fr_t> epoch(kDomainPoints, fr_t::zero());
  if (!zero_epoch)
    for (std::size_t k = 0; k < e.positions.size(); ++k) epoch[e.positions[k]] = fr_t::from_host(e.values[k]);
  check_cuda_ok(
      cudaMemcpy(GpuContextTestAccess::epoch(ctx), epoch.data(), epoch.size() * sizeof(fr_t), cudaMemcpyHostToDevice));
  affine_t* table = GpuContextTestAccess::table(ctx);
  for (std::size_t k = 0; k < e.positions.size(); ++k)
    check_cuda_ok(cudaMemcpy(table + kMultiplesPerBase * e.positions[k], &e.multiples[kMultiplesPerBase * k],
                             kMultiplesPerBase * sizeof(affine_t), cudaMemcpyHostToDevice));
}

// The one device of the tests' contexts.
inline gpu::GpuDevice& test_device() {
  static gpu::GpuDevice device;  // list position 0, CUDA device 0
  return device;
}

// A context with the tables filled and one queued slot per entry of `slot_batches`.
inline std::unique_ptr<GpuContext> make_context(const std::vector<uint64_t>& slot_batches, bool zero_epoch = false) {
  auto ctx = std::make_unique<GpuContext>();
  GpuContextTestAccess::add_tables(*ctx);
  fill_tables(*ctx, zero_epoch);
  for (uint64_t batch : slot_batches) GpuContextTestAccess::add_slot(*ctx, test_device(), batch);
  return ctx;
}

using Seed = std::array<uint8_t, 32>;

inline std::vector<uint8_t> seed_bytes(const std::vector<Seed>& seeds) {
  std::vector<uint8_t> bytes;
  for (const Seed& s : seeds) bytes.insert(bytes.end(), s.begin(), s.end());
  return bytes;
}

inline std::vector<Seed> random_seeds(std::size_t n, std::mt19937_64& rng) {
  std::vector<Seed> seeds(n);
  for (Seed& s : seeds)
    for (auto& byte : s) byte = static_cast<uint8_t>(rng());
  return seeds;
}

// BLAKE2b-512 of seed ‖ k (u32 LE), reduced mod r.
inline Fr hashed_coefficient(const Seed& seed, uint32_t k) {
  std::array<uint8_t, 36> message{};
  std::memcpy(message.data(), seed.data(), 32);
  for (int i = 0; i < 4; ++i) message[32 + i] = static_cast<uint8_t>(k >> (8 * i));
  const std::array<uint8_t, 64> digest = openssl_blake2b512(message);
  mpz_class d;
  mpz_import(d.get_mpz_t(), digest.size(), -1, 1, 0, 0, digest.data());
  return fr_of(d % fr_modulus());
}

// The commitment of a seed under the sparse epoch (or the point at infinity under the zero
// epoch), remembered across the tests of the program.
inline G1Affine expected_commitment(const Seed& seed) {
  static std::mutex mutex;
  static std::map<Seed, G1Affine> known;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = known.find(seed); it != known.end()) return it->second;
  }
  const SparseEpoch& e = sparse_epoch();
  std::vector<Fr> values(kDomainPoints / 2);
  for (uint32_t k = 0; k < values.size(); ++k) values[k] = hashed_coefficient(seed, k);
  fft_in_place(e.domain, values);
  const mpz_class r = fr_modulus();
  mpz_class sum = 0;
  for (std::size_t k = 0; k < e.positions.size(); ++k)
    sum += value_of(values[e.positions[k]]) * value_of(e.values[k]) % r * value_of(e.logs[k]);
  sum %= r;
  const G1Affine commitment = g1_to_affine(g1_mul_bits(kG1Generator, from_mpz<4>(sum)));
  std::lock_guard<std::mutex> lock(mutex);
  known.emplace(seed, commitment);
  return commitment;
}

inline G1Projective returned_point(const std::vector<uint8_t>& out_points, std::size_t p) {
  G1Projective point;
  std::memcpy(static_cast<void*>(&point), out_points.data() + kProjectiveBytes * p, kProjectiveBytes);
  return point;
}

inline bool same_affine(const G1Affine& a, const G1Affine& b) {
  if (a.infinity || b.infinity) return a.infinity == b.infinity;
  return a.x == b.x && a.y == b.y;
}

// Every returned point, normalised, is the expected commitment of its seed.
inline void expect_commitments(const std::vector<uint8_t>& out_points, const std::vector<Seed>& seeds) {
  ASSERT_EQ(out_points.size(), kProjectiveBytes * seeds.size());
  for (std::size_t p = 0; p < seeds.size(); ++p)
    EXPECT_TRUE(same_affine(g1_to_affine(returned_point(out_points, p)), expected_commitment(seeds[p])))
        << "nonce " << p;
}

}  // namespace zuro::testing
