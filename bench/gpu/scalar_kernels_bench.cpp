// The scalar part of the per-nonce chain on the CPU layer (coefficient hashing, fourteen FFT
// stages, the bit-reversal, the product with the epoch evaluations) for a batch of 64 nonces
// on one thread and on eight (the argument), the grid runner's pool; times are reported per
// nonce.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/thread_pool.h"
#include "field/fr.h"
#include "gpu/kernels/scalar_chain.h"
#include "product_domain_roots.h"
#include "support/gmp_oracle.h"

namespace {

constexpr uint32_t kNonces = 64;
constexpr std::size_t kPolySize = 16384;

struct ChainInputs {
  std::vector<uint8_t> seeds = std::vector<uint8_t>(32 * kNonces);
  std::vector<fr_t> roots = zuro::bench::product_domain_roots();
  std::vector<fr_t> epoch = std::vector<fr_t>(kPolySize);
  std::vector<fr_t> poly = std::vector<fr_t>(kPolySize * kNonces);

  ChainInputs() {
    std::mt19937_64 rng(7);
    for (auto& b : seeds) b = static_cast<uint8_t>(rng());
    for (auto& e : epoch) e = fr_t::from_host(zuro::testing::random_fr(rng));
  }
};

ChainInputs& inputs() {
  static ChainInputs in;
  return in;
}

void per_nonce(benchmark::State& state) {
  state.counters["per_nonce"] =
      benchmark::Counter(kNonces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ScalarChain(benchmark::State& state) {
  ChainInputs& in = inputs();
  zuro::ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::fill(in.poly.begin(), in.poly.end(), fr_t::zero());
    pool.execute([&] {
      zuro::testing::run_scalar_chain(in.poly.data(), in.seeds.data(), in.roots.data(), in.epoch.data(), kNonces);
    });
    benchmark::DoNotOptimize(in.poly.data());
  }
  per_nonce(state);
}
BENCHMARK(BM_ScalarChain)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The steps alone, to see where the time goes.
void BM_HashToCoefficients(benchmark::State& state) {
  ChainInputs& in = inputs();
  zuro::ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    pool.execute([&] {
      zuro::testing::launch_on_cpu(&hash_to_coefficients, dim3(32 * kNonces), dim3(256), in.poly.data(),
                                   static_cast<const uint8_t*>(in.seeds.data()), uint64_t{8192} * kNonces);
    });
    benchmark::DoNotOptimize(in.poly.data());
  }
  per_nonce(state);
}
BENCHMARK(BM_HashToCoefficients)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FftKernels(benchmark::State& state) {
  ChainInputs& in = inputs();
  zuro::ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    pool.execute([&] { zuro::testing::run_fft_kernels(in.poly.data(), in.roots.data(), kNonces); });
    benchmark::DoNotOptimize(in.poly.data());
  }
  per_nonce(state);
}
BENCHMARK(BM_FftKernels)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrMulAssign(benchmark::State& state) {
  ChainInputs& in = inputs();
  zuro::ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    pool.execute([&] {
      zuro::testing::launch_on_cpu(&fr_mul_assign, dim3(64 * kNonces), dim3(256), in.poly.data(),
                                   static_cast<const fr_t*>(in.epoch.data()), uint64_t{16384} * kNonces);
    });
    benchmark::DoNotOptimize(in.poly.data());
  }
  per_nonce(state);
}
BENCHMARK(BM_FrMulAssign)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
