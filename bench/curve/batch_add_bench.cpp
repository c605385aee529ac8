#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "curve/batch_add.h"
#include "support/point_oracle.h"

namespace zuro {
namespace {

// Distinct affine subgroup points k G, (k+1) G, ...
std::vector<G1Affine> consecutive_points(std::size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  return g1_batch_normalize(testing::consecutive_g1_multiples(n, rng));
}

// Both passes over the pairs and the one shared inversion, reported per pair.
void BM_G1BatchAddPerPair(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const auto lhs = consecutive_points(n, 11);
  const auto rhs = consecutive_points(n, 12);
  std::vector<G1Affine> a, b;
  for (auto _ : state) {
    state.PauseTiming();
    a = lhs;
    b = rhs;
    state.ResumeTiming();
    Fq acc = kFqOne;
    for (std::size_t k = 0; k < n; ++k) g1_batch_add_accumulate(a[k], b[k], kFqHalf, acc);
    Fq inv = *fq_inverse(acc);
    for (std::size_t k = n; k-- > 0;) g1_batch_add_finish(a[k], b[k], inv);
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
  state.counters["per_pair"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_G1BatchAddPerPair)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zuro
