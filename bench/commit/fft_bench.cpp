// Transforms over the 16384-point product domain.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "commit/evaluation_domain.h"
#include "commit/fft.h"
#include "commit/fft_root_table.h"
#include "commit/ifft_g1.h"
#include "curve/glv.h"
#include "field/thread_pool.h"

namespace zuro {
namespace {

constexpr uint64_t kProductDomainSize = 16384;

std::vector<Fr> random_scalars(std::size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<Fr> v(n);
  // Reduced through the field, so every value is valid whatever the words are.
  for (Fr& x : v) {
    std::array<uint8_t, 64> bytes;
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    x = fr_from_bytes_le_mod_order(bytes);
  }
  return v;
}

// Forward FFT with a prepared table, on a pool of state.range(0) threads.
void BM_FftWithPrecomputation16384(benchmark::State& state) {
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  const EvaluationDomain d = *new_evaluation_domain(kProductDomainSize);
  const FftRootTable table = precompute_fft(d);
  const std::vector<Fr> coeffs = random_scalars(d.size, 1);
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
