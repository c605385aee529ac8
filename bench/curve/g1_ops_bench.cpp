#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "curve/g1.h"
#include "support/point_oracle.h"

namespace zuro {
namespace {

// Non-normalised subgroup points k G, (k+1) G, ... for a random k.
std::vector<G1Projective> random_points(std::size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  return testing::consecutive_g1_multiples(n, rng);
}

void BM_G1Add(benchmark::State& state) {
  const auto pts = random_points(2, 5);
  G1Projective acc = pts[0];
  for (auto _ : state) {
    g1_add_assign(acc, pts[1]);
    benchmark::DoNotOptimize(acc);
  }
}
BENCHMARK(BM_G1Add);

void BM_G1AddMixed(benchmark::State& state) {
  const auto pts = random_points(2, 6);
  G1Projective acc = pts[0];
  const G1Affine q = g1_to_affine(pts[1]);
  for (auto _ : state) {
    g1_add_assign_mixed(acc, q);
    benchmark::DoNotOptimize(acc);
  }
}
BENCHMARK(BM_G1AddMixed);

void BM_G1Double(benchmark::State& state) {
  G1Projective acc = random_points(1, 7)[0];
  for (auto _ : state) {
    g1_double_in_place(acc);
    benchmark::DoNotOptimize(acc);
  }
}
BENCHMARK(BM_G1Double);

void BM_G1BatchNormalize(benchmark::State& state) {
  const auto pts = random_points(static_cast<std::size_t>(state.range(0)), 8);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<G1Projective> input = pts;
    state.ResumeTiming();
    benchmark::DoNotOptimize(g1_batch_normalize(std::move(input)));
  }
}
BENCHMARK(BM_G1BatchNormalize)->Arg(1 << 14)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zuro
