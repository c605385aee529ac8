#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "base/thread_pool.h"
#include "commit/kzg/kzg_check.h"
#include "commit/kzg/kzg_commit.h"
#include "commit/kzg/kzg_open.h"
#include "curve/glv.h"
#include "field/fr_batch_inverse.h"
#include "support/fr_vectors.h"

namespace zuro {
namespace {

// A commitment-sized setup from a fixed secret beta: point i is L_i(beta) G with
// L_i(beta) = w^i (beta^n - 1) / (n (beta - w^i)), so openings made here really check.
struct KzgBenchSetup {
  EvaluationDomain domain;
  std::vector<Fr> elements;
  std::vector<G1Affine> points;
  KZGVerifierKey vk;
  std::vector<Fr> evaluations;
  Fr point, value;
  KZGCommitment commitment;
  KZGProof proof;

  LagrangeBasis basis() const { return LagrangeBasis{G1AffinePoints::view(points), G1AffinePoints{}, domain}; }
};

const KzgBenchSetup& bench_setup() {
  static const KzgBenchSetup setup = [] {
    constexpr uint64_t kSize = uint64_t{1} << 14;
    KzgBenchSetup s;
    s.domain = *new_evaluation_domain(kSize);
    s.elements = domain_elements(s.domain);
    const Fr beta = fr_from_u64(0x5eedbeef12345678);

    std::vector<Fr> scale(kSize);
    for (uint64_t i = 0; i < kSize; ++i) {
      scale[i] = beta;
      fr_sub_assign(scale[i], s.elements[i]);
      fr_mul_in_place(scale[i], s.domain.size_as_fr);
    }
    fr_batch_inverse(scale);
    const Fr vanishing = evaluate_vanishing_polynomial(s.domain, beta);
    std::vector<G1Projective> points(kSize);
    parallel_for(0, kSize, 256, [&](std::size_t lo, std::size_t hi) {
      for (std::size_t i = lo; i < hi; ++i) {
        Fr l = fr_mul(fr_mul(scale[i], s.elements[i]), vanishing);
        points[i] = g1_mul_glv(g1_from_affine(kG1Generator), l);
      }
    });
    s.points = g1_batch_normalize(std::move(points));

    s.vk.g = kG1Generator;
    s.vk.gamma_g = kG1Generator;
    s.vk.h = G2_GENERATOR;
    s.vk.beta_h = g2_to_affine(g2_mul_glv(g2_from_affine(G2_GENERATOR), beta));

    std::mt19937_64 rng(1);
    s.evaluations = testing::random_fr_vector(kSize, rng);
    s.point = testing::random_fr(rng);
    // p(z) = sum_i e_i L_i(z), with the same closed form as above.
    std::vector<Fr> at_z(kSize);
    for (uint64_t i = 0; i < kSize; ++i) {
      at_z[i] = s.point;
      fr_sub_assign(at_z[i], s.elements[i]);
      fr_mul_in_place(at_z[i], s.domain.size_as_fr);
    }
    fr_batch_inverse(at_z);
    const Fr vanishing_z = evaluate_vanishing_polynomial(s.domain, s.point);
    s.value = kFrZero;
    for (uint64_t i = 0; i < kSize; ++i) {
      fr_add_assign(s.value, fr_mul(fr_mul(fr_mul(at_z[i], s.elements[i]), vanishing_z), s.evaluations[i]));
    }

    const std::atomic<bool> never{false};
    s.commitment = kzg_commit_lagrange(s.basis(), s.evaluations, std::nullopt, never, nullptr).value().first;
    s.proof = kzg_open_lagrange(s.basis(), s.elements, s.evaluations, s.point, s.value).value();
    if (!kzg_check(s.vk, s.commitment, s.point, s.value, s.proof).value()) {
      std::fputs("benchmark setup: the honest opening does not check\n", stderr);
      std::abort();
    }
    return s;
  }();
  return setup;
}

// Commitment to 2^14 evaluations inside a pool of state.range(0) threads.
void BM_KzgCommit16384(benchmark::State& state) {
  const KzgBenchSetup& s = bench_setup();
  const LagrangeBasis basis = s.basis();
  const std::atomic<bool> never{false};
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        pool.execute([&] { return kzg_commit_lagrange(basis, s.evaluations, std::nullopt, never, nullptr); }));
  }
}
BENCHMARK(BM_KzgCommit16384)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening of 2^14 evaluations (quotient evaluations plus their commitment).
void BM_KzgOpen16384(benchmark::State& state) {
  const KzgBenchSetup& s = bench_setup();
  const LagrangeBasis basis = s.basis();
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        pool.execute([&] { return kzg_open_lagrange(basis, s.elements, s.evaluations, s.point, s.value); }));
  }
}
BENCHMARK(BM_KzgOpen16384)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two-pairing check of an honest opening.
void BM_KzgCheck(benchmark::State& state) {
  const KzgBenchSetup& s = bench_setup();
  for (auto _ : state) {
    benchmark::DoNotOptimize(kzg_check(s.vk, s.commitment, s.point, s.value, s.proof));
  }
}
BENCHMARK(BM_KzgCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zuro
