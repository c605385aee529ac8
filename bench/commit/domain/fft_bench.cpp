// Transforms over the 16384-point product domain.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "base/thread_pool.h"
#include "commit/domain/evaluation_domain.h"
#include "commit/domain/fft.h"
#include "commit/domain/fft_root_table.h"
#include "commit/domain/ifft_g1.h"
#include "curve/g1.h"
#include "support/fr_vectors.h"

namespace zuro {
namespace {

constexpr uint64_t kProductDomainSize = 16384;

using testing::random_fr_vector;

// Forward FFT with a prepared table, on a pool of state.range(0) threads.
void BM_FftWithPrecomputation16384(benchmark::State& state) {
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  const EvaluationDomain d = *new_evaluation_domain(kProductDomainSize);
  const FftRootTable table = precompute_fft(d);
  std::mt19937_64 rng(1);
  const std::vector<Fr> coeffs = random_fr_vector(d.size, rng);
  pool.execute([&] {
    for (auto _ : state) {
      std::vector<Fr> v = fft_with_precomputation(d, coeffs, table);
      benchmark::DoNotOptimize(v.data());
    }
  });
}
BENCHMARK(BM_FftWithPrecomputation16384)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The Lagrange-basis transform: inverse FFT of 16384 points.
void BM_IfftG1_16384(benchmark::State& state) {
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  const EvaluationDomain d = *new_evaluation_domain(kProductDomainSize);
  std::vector<G1Projective> points(d.size);
  G1Projective p = g1_from_affine(kG1Generator);
  for (G1Projective& q : points) {
    q = p;
    g1_add_assign_mixed(p, kG1Generator);
  }
  pool.execute([&] {
    for (auto _ : state) {
      std::vector<G1Projective> v = ifft_g1(d, points);
      benchmark::DoNotOptimize(v.data());
    }
  });
}
BENCHMARK(BM_IfftG1_16384)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace zuro
