// Batch inversion of 2^14 random scalars, the size of the prover's product domain.
#include <benchmark/benchmark.h>

#include <vector>

#include "field/fr_batch_inverse.h"
#include "field/fr_random.h"
#include "base/os_random_source.h"

namespace zuro {
namespace {

constexpr std::size_t kCount = std::size_t{1} << 14;

std::vector<Fr> random_input() {
  OsRandomSource source;
  return random_fr_vec(kCount, source);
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
