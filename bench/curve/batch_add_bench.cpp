#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "curve/batch_add.h"

namespace zuro {
namespace {

// Distinct affine subgroup points k G, (k+1) G, ...
std::vector<G1Affine> consecutive_points(std::size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  G1Projective p = g1_mul_bits(kG1Generator, Uint256{{rng(), rng(), rng(), 0}});
  std::vector<G1Projective> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    g1_add_assign_mixed(p, kG1Generator);
    out.push_back(p);
  }
  return g1_batch_normalize(std::move(out));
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
  state.counters["per_pair"] =
      benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_G1BatchAddPerPair)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zuro
