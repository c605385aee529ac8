// GpuContext::run_batch on the CPU layer as the prover calls it: batches of 64 nonces from
// one or two caller threads on a context with two slots, the host fold included. The table of
// multiples is full size (3 GiB, every entry a real curve point drawn from a few thousand), the
// epoch a random one, so the window sums read memory the way the miner does. The figure is
// nonces per second over all callers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "base/thread_pool.h"
#include "field/fr.h"
#include "gpu/backend/gpu_context.h"
#include "gpu/backend/gpu_context_test_access.h"
#include "gpu/cuda_api.h"
#include "product_domain_roots.h"
#include "support/gmp_oracle.h"
#include "support/msm_oracle.h"

namespace {

using zuro::gpu::GpuContext;
using zuro::gpu::GpuContextTestAccess;

constexpr uint64_t kBatch = 64;
constexpr std::size_t kDomainPoints = 16384;

void check(cudaError_t err) {
  if (err != cudaSuccess) throw std::runtime_error(cudaGetErrorString(err));
}

struct BenchContext {
  zuro::gpu::GpuDevice device;
  GpuContext ctx;
  std::vector<uint8_t> seeds = std::vector<uint8_t>(32 * kBatch * 2);

  BenchContext() {
    std::mt19937_64 rng(17);
    for (auto& b : seeds) b = static_cast<uint8_t>(rng());
    GpuContextTestAccess::add_tables(ctx);

    std::vector<fr_t> epoch(kDomainPoints);
    const std::vector<fr_t> roots = zuro::bench::product_domain_roots();
    for (auto& e : epoch) e = fr_t::from_host(zuro::testing::random_fr(rng));
    check(cudaMemcpy(GpuContextTestAccess::fft_roots(ctx), roots.data(), roots.size() * sizeof(fr_t),
                     cudaMemcpyHostToDevice));
    check(cudaMemcpy(GpuContextTestAccess::epoch(ctx), epoch.data(), epoch.size() * sizeof(fr_t),
                     cudaMemcpyHostToDevice));

    // The layer's device memory is host memory: fill the table in place, in parallel.
    affine_t* table = GpuContextTestAccess::table(ctx);
    const auto points = zuro::testing::make_known_points(4099, rng).points;
    zuro::parallel_for(0, zuro::gpu::kTableEntries, 1 << 16, [&](std::size_t lo, std::size_t hi) {
      for (std::size_t e = lo; e < hi; ++e) {
        const auto& p = points[e % points.size()];
        std::memcpy(&table[e].x, &p.x, sizeof(fp_t));
        std::memcpy(&table[e].y, &p.y, sizeof(fp_t));
      }
    });
    for (int s = 0; s < 2; ++s) GpuContextTestAccess::add_slot(ctx, device, kBatch);
  }
};

BenchContext& bench_context() {
  static BenchContext c;
  return c;
}

// Each caller thread runs whole batches of its own seeds into its own results.
void BM_RunBatch(benchmark::State& state) {
  BenchContext& c = bench_context();
  const uint8_t* seeds = c.seeds.data() + 32 * kBatch * (state.thread_index() % 2);
  std::vector<uint8_t> points(144 * kBatch);
  for (auto _ : state) {
    GpuResult result{};
    c.ctx.run_batch(&result, static_cast<uint64_t>(state.thread_index()), kBatch, points.data(), seeds);
    if (result.code != 0) {
      state.SkipWithError(result.message != nullptr ? result.message : "batch failed");
      std::free(result.message);
      break;
    }
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["nonces/s"] =
      benchmark::Counter(static_cast<double>(kBatch), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RunBatch)->Threads(2)->Threads(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
