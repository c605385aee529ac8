// The whole device chain of a batch on the CPU layer, launched through the runtime calls with
// the batch pipeline's grids and scratch layout: seed copy, zeroing, hashing, fourteen FFT
// stages, bit-reversal, product with the epoch, digits, window sums and their copy back. The
// host fold is not included. Times are per nonce, for a batch of 64 nonces on a pool of
// state.range(0) threads.
//
// The table of multiples is full size (3 GiB, every entry a real curve point drawn from a
// few thousand), so the window sums read memory the way the miner does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "base/thread_pool.h"
#include "field/fr.h"
#include "gpu/cuda_api.h"
#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/scalar_kernels.h"
#include "product_domain_roots.h"
#include "support/gmp_oracle.h"
#include "support/msm_oracle.h"

namespace {

constexpr uint32_t kNonces = 64;
constexpr std::size_t kPolySize = 16384;
constexpr std::size_t kTableEntries = std::size_t{1} << 25;
constexpr std::size_t kScratchPerNonce = 0x13C000;

void check(cudaError_t err) {
  if (err != cudaSuccess) throw std::runtime_error(cudaGetErrorString(err));
}

template <class... Args>
void launch(void (*kernel)(Args...), dim3 grid, dim3 block, std::size_t shared, cudaStream_t stream, Args... args) {
  void* arg_ptrs[] = {&args...};
  check(cudaLaunchKernel(reinterpret_cast<const void*>(kernel), grid, block, arg_ptrs, shared, stream));
}

struct ChainSetup {
  fr_t* d_roots = nullptr;
  fr_t* d_epoch = nullptr;
  affine_t* d_table = nullptr;
  uint8_t* d_scratch = nullptr;
  std::vector<uint8_t> seeds = std::vector<uint8_t>(32 * kNonces);
  std::vector<xyzz_t> sums = std::vector<xyzz_t>(23 * kNonces);

  ChainSetup() {
    std::mt19937_64 rng(11);
    for (auto& b : seeds) b = static_cast<uint8_t>(rng());
    std::vector<fr_t> epoch(kPolySize);
    const std::vector<fr_t> roots = zuro::bench::product_domain_roots();
    for (auto& e : epoch) e = fr_t::from_host(zuro::testing::random_fr(rng));
    check(cudaMalloc(&d_roots, roots.size() * sizeof(fr_t)));
    check(cudaMalloc(&d_epoch, epoch.size() * sizeof(fr_t)));
    check(cudaMalloc(&d_table, kTableEntries * sizeof(affine_t)));
    check(cudaMalloc(&d_scratch, kNonces * kScratchPerNonce));
    check(cudaMemcpy(d_roots, roots.data(), roots.size() * sizeof(fr_t), cudaMemcpyHostToDevice));
    check(cudaMemcpy(d_epoch, epoch.data(), epoch.size() * sizeof(fr_t), cudaMemcpyHostToDevice));

    // The layer's device memory is host memory: fill the table in place, in parallel.
    const auto points = zuro::testing::make_known_points(4099, rng).points;
    zuro::parallel_for(0, kTableEntries, 1 << 16, [&](std::size_t lo, std::size_t hi) {
      for (std::size_t e = lo; e < hi; ++e) {
        const auto& p = points[e % points.size()];
        std::memcpy(&d_table[e].x, &p.x, sizeof(fp_t));
        std::memcpy(&d_table[e].y, &p.y, sizeof(fp_t));
      }
    });
  }

  void run_batch(cudaStream_t stream) {
    const uint64_t n = kNonces;
    uint8_t* d_seeds = d_scratch;
    fr_t* d_poly = reinterpret_cast<fr_t*>(d_scratch + 32 * n);
    uint16_t* d_digits = reinterpret_cast<uint16_t*>(d_scratch + 524320 * n);
    auto* d_sums = reinterpret_cast<xyzz_t(*)[23]>(d_scratch + 1277984 * n);
    check(cudaMemcpyAsync(d_seeds, seeds.data(), 32 * n, cudaMemcpyHostToDevice, stream));
    check(cudaMemsetAsync(d_poly, 0, kPolySize * sizeof(fr_t) * n, stream));
    const uint8_t* seeds_arg = d_seeds;
    const fr_t* roots_arg = d_roots;
    const fr_t* epoch_arg = d_epoch;
    launch(&hash_to_coefficients, dim3(32 * n), dim3(256), 0, stream, d_poly, seeds_arg, uint64_t{8192 * n});
    for (uint64_t s = 1; s <= 8192; s *= 2)
      launch(&fft_io_helper_step, dim3(32 * n), dim3(256), 0, stream, d_poly, roots_arg, s, uint64_t{8192 * n});
    launch(&fft_derange_helper, dim3((8128 * n + 255) / 256), dim3(256), 0, stream, d_poly, uint64_t{8128 * n});
    launch(&fr_mul_assign, dim3(64 * n), dim3(256), 0, stream, d_poly, epoch_arg, uint64_t{16384 * n});
    const uint64_t loop_count = kPolySize * n;
    int min_grid = 0, block = 0;
    check(cudaOccupancyMaxPotentialBlockSize(&min_grid, &block, &msm_prepare, 0, static_cast<int>(loop_count)));
    const fr_t* scalars_arg = d_poly;
    launch(&msm_prepare, dim3(static_cast<unsigned>((loop_count + block - 1) / block)), dim3(block), 0, stream,
           scalars_arg, d_digits, loop_count);
    const affine_t* table_arg = d_table;
    const uint16_t* digits_arg = d_digits;
    launch(&msm_multi, dim3(23, n), dim3(128), 0x6000, stream, table_arg, digits_arg, d_sums);
    check(cudaMemcpyAsync(sums.data(), d_sums, sums.size() * sizeof(xyzz_t), cudaMemcpyDeviceToHost, stream));
    check(cudaStreamSynchronize(stream));
  }
};

ChainSetup& setup() {
  static ChainSetup s;
  return s;
}

void BM_KernelChain(benchmark::State& state) {
  ChainSetup& s = setup();
  cudaStream_t stream = nullptr;
  check(cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking));
  zuro::ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    pool.execute([&] { s.run_batch(stream); });
    benchmark::DoNotOptimize(s.sums.data());
  }
  check(cudaStreamDestroy(stream));
  state.counters["per_nonce"] =
      benchmark::Counter(kNonces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KernelChain)->ArgName("threads")->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
