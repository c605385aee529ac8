// Batch inversion of 2^14 random scalars, the size of the prover's product domain.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "field/fr_batch_inverse.h"
#include "support/fr_vectors.h"

namespace zuro {
namespace {

constexpr std::size_t kCount = std::size_t{1} << 14;

std::vector<Fr> random_input() {
  std::mt19937_64 rng(1);
  return testing::random_fr_vector(kCount, rng);
}

void BM_FrBatchInverseParallel(benchmark::State& state) {
  // Inverting in place twice gives the input back, so the data stays random without copies.
  std::vector<Fr> v = random_input();
  for (auto _ : state) {
    fr_batch_inverse(v);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrBatchInverseParallel)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FrBatchInverseSerial(benchmark::State& state) {
  // Inverting in place twice gives the input back, so the data stays random without copies.
  std::vector<Fr> v = random_input();
  for (auto _ : state) {
    fr_batch_inverse_serial(v, kFrOne);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrBatchInverseSerial)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zuro
