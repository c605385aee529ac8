#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "base/thread_pool.h"
#include "commit/msm/msm.h"
#include "commit/msm/msm_batch_add.h"
#include "commit/msm/msm_bucket_sum.h"
#include "support/fr_vectors.h"
#include "support/msm_oracle.h"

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
    std::mt19937_64 rng(1);
    return MsmInput{testing::make_known_points(kSize, rng).points, testing::random_scalars(kSize, rng)};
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

// The last step of one window of the commitment-sized MSM (c = 11): 2047 full buckets.
void BM_BucketSum2047(benchmark::State& state) {
  const MsmInput& input = commitment_sized_input();
  std::vector<const G1Affine*> buckets;
  for (std::size_t b = 0; b < 2047; ++b) buckets.push_back(&input.bases[b]);
  for (auto _ : state) benchmark::DoNotOptimize(bucket_sum(buckets));
}
BENCHMARK(BM_BucketSum2047)->Unit(benchmark::kMicrosecond);

void BM_ScalarsToBigints16384(benchmark::State& state) {
  std::mt19937_64 rng(2);
  const std::vector<Fr> values = testing::random_fr_vector(std::size_t{1} << 14, rng);
  for (auto _ : state) benchmark::DoNotOptimize(scalars_to_bigints(values));
}
BENCHMARK(BM_ScalarsToBigints16384)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zuro
