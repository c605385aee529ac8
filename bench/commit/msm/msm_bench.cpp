#include <benchmark/benchmark.h>

#include <vector>

#include "commit/msm/msm.h"
#include "commit/msm/msm_batch_add.h"
#include "curve/glv.h"
#include "field/fr_random.h"
#include "base/os_random_source.h"
#include "base/thread_pool.h"

namespace zuro {
namespace {

struct MsmInput {
  std::vector<G1Affine> bases;
  std::vector<Uint256> scalars;
};

// Random subgroup points and scalars, the size of one commitment.
const MsmInput& commitment_sized_input() {
  static const MsmInput input = [] {
    constexpr std::size_t kSize = std::size_t{1} << 14;
    OsRandomSource source;
    const std::vector<Fr> logs = random_fr_vec(kSize, source);
    std::vector<G1Projective> points(kSize);
    parallel_for(0, kSize, 256, [&](std::size_t lo, std::size_t hi) {
      for (std::size_t i = lo; i < hi; ++i) points[i] = g1_mul_glv(g1_from_affine(kG1Generator), logs[i]);
    });
    MsmInput out;
    out.bases = g1_batch_normalize(std::move(points));
    out.scalars = scalars_to_bigints(random_fr_vec(kSize, source));
    return out;
  }();
  return input;
}

// 2^14 points and scalars inside a pool of state.range(0) threads.
void BM_BatchedMsm16384(benchmark::State& state) {
  const MsmInput& input = commitment_sized_input();
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(pool.execute([&] { return batched_msm(input.bases, input.scalars); }));
  }
}
BENCHMARK(BM_BatchedMsm16384)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// One flush of the later passes: 150 disjoint pair additions with one shared inversion.
void BM_BatchAddInPlace150(benchmark::State& state) {
  const MsmInput& input = commitment_sized_input();
  std::vector<BatchAddPair> pairs;
  for (uint32_t k = 0; k < 150; ++k) pairs.push_back(BatchAddPair{2 * k, 2 * k + 1});
  std::vector<G1Affine> points(input.bases.begin(), input.bases.begin() + 300);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(input.bases.begin(), input.bases.begin() + 300, points.begin());
    state.ResumeTiming();
    batch_add_in_place(points, pairs);
    benchmark::DoNotOptimize(points.data());
  }
  state.SetItemsProcessed(state.iterations() * 150);
}
BENCHMARK(BM_BatchAddInPlace150)->Unit(benchmark::kMicrosecond);

void BM_ScalarsToBigints16384(benchmark::State& state) {
  OsRandomSource source;
  const std::vector<Fr> values = random_fr_vec(std::size_t{1} << 14, source);
  for (auto _ : state) benchmark::DoNotOptimize(scalars_to_bigints(values));
}
BENCHMARK(BM_ScalarsToBigints16384)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zuro
