// The MSM kernels on the CPU layer: on a machine without a GPU, msm_multi is the miner's
// hash rate. Times are per launch; "per_nonce" divides by the launch's nonces.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "base/thread_pool.h"
#include "gpu/cpu_runtime/kernel_registry.h"
#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/xyzz_arith.h"
#include "support/msm_oracle.h"

namespace zuro {
namespace {

constexpr std::size_t kScalars = 16384;
constexpr std::size_t kMultiples = 2048;
constexpr std::size_t kWindows = 23;
constexpr unsigned kMaxNonces = 8;

void launch(const void* kernel, dim3 grid, dim3 block, void** args, std::size_t shared_bytes) {
  cuda_cpu::run_grid(*cuda_cpu::find_kernel(kernel), grid, block, args, shared_bytes);
}

// A full-size table of multiples (3 GiB of address space, as in the miner) whose entries
// read by the benchmark's digits hold real, distinct curve points; the rest is never touched.
// With ZURO_BENCH_HUGE_PAGES set the table asks for transparent huge pages, which spares
// most page walks but backs the whole 3 GiB.
// Digits come from random canonical scalars through msm_prepare, for batches of 1 and of
// kMaxNonces nonces (nonce 0 has the same scalars in both).
struct MsmMultiInput {
  static constexpr std::size_t kTableBytes = kScalars * kMultiples * sizeof(affine_t);
  affine_t* table = nullptr;
  std::vector<uint16_t> digits_one;
  std::vector<uint16_t> digits_batch;

  MsmMultiInput() {
    void* p = mmap(nullptr, kTableBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    table = static_cast<affine_t*>(p);
    if (std::getenv("ZURO_BENCH_HUGE_PAGES") != nullptr) madvise(p, kTableBytes, MADV_HUGEPAGE);

    std::mt19937_64 rng(7);
    std::vector<Uint256> scalars(kScalars * kMaxNonces);
    for (auto& s : scalars) s = testing::random_below_modulus<FrConfig>(rng);
    digits_one = prepare(scalars.data(), kScalars);
    digits_batch = prepare(scalars.data(), scalars.size());

    // 4099 points (a prime count, so one thread's entries seldom repeat a point).
    const auto points = testing::make_known_points(4099, rng).points;
    for (std::size_t t = 0; t < scalars.size(); ++t)
      for (std::size_t j = 0; j < kWindows; ++j) {
        const std::size_t i = t % kScalars;
        const uint16_t d = digits_batch[j * scalars.size() + t];
        if (d == 0) continue;
        const std::size_t entry = i * kMultiples + d;
        const G1Affine& point = points[entry % points.size()];
        std::memcpy(&table[entry].x, &point.x, sizeof(fp_t));
        std::memcpy(&table[entry].y, &point.y, sizeof(fp_t));
      }
  }
  ~MsmMultiInput() { munmap(table, kTableBytes); }

  static std::vector<uint16_t> prepare(const Uint256* scalars, uint64_t count) {
    std::vector<uint16_t> digits(kWindows * count);
    const fr_t* scalar_ptr = reinterpret_cast<const fr_t*>(scalars);
    uint16_t* digits_ptr = digits.data();
    void* args[] = {&scalar_ptr, &digits_ptr, &count};
    launch(reinterpret_cast<const void*>(&msm_prepare), dim3(static_cast<unsigned>(count / 256)), dim3(256), args, 0);
    return digits;
  }
};

const MsmMultiInput& msm_multi_input() {
  static const MsmMultiInput input;
  return input;
}

// One launch of grid (23, nonces), 128 threads, inside a pool of `threads` threads.
void BM_MsmMulti(benchmark::State& state) {
  const auto threads = static_cast<std::size_t>(state.range(0));
  const auto nonces = static_cast<unsigned>(state.range(1));
  const MsmMultiInput& input = msm_multi_input();
  const affine_t* table = input.table;
  const uint16_t* digits = nonces == 1 ? input.digits_one.data() : input.digits_batch.data();
  std::vector<xyzz_t> sums(kWindows * nonces);
  auto* results = reinterpret_cast<xyzz_t(*)[23]>(sums.data());
  void* args[] = {&table, &digits, &results};
  ThreadPool pool(threads);
  for (auto _ : state) {
    pool.execute([&] {
      launch(reinterpret_cast<const void*>(&msm_multi), dim3(23, nonces), dim3(128), args, 128 * sizeof(xyzz_t));
    });
    benchmark::DoNotOptimize(sums.data());
  }
  state.counters["per_nonce"] =
      benchmark::Counter(nonces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MsmMulti)
    ->ArgNames({"threads", "nonces"})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Args({8, kMaxNonces})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Digits of one nonce (16384 scalars).
void BM_MsmPrepare(benchmark::State& state) {
  std::mt19937_64 rng(3);
  std::vector<Uint256> scalars(kScalars);
  for (auto& s : scalars) s = testing::random_below_modulus<FrConfig>(rng);
  for (auto _ : state) benchmark::DoNotOptimize(MsmMultiInput::prepare(scalars.data(), kScalars));
}
BENCHMARK(BM_MsmPrepare)->Unit(benchmark::kMicrosecond);

// The multiples of one chunk of 256 bases, in a pool of state.range(0) threads.
void BM_MsmInitChunk(benchmark::State& state) {
  std::mt19937_64 rng(4);
  const auto points = testing::make_known_points(256, rng).points;
  std::vector<affine_inf_t> bases(256);
  for (std::size_t i = 0; i < 256; ++i) {
    std::memcpy(&bases[i], &points[i], sizeof(G1Affine));
    bases[i].flags = points[i].infinity ? 1 : 0;
  }
  std::vector<xyzz_t> out(256 * kMultiples);
  const affine_inf_t* bases_ptr = bases.data();
  xyzz_t* out_ptr = out.data();
  uint64_t stride = sizeof(G1Affine), start = 0, count = 256;
  void* args[] = {&bases_ptr, &out_ptr, &stride, &start, &count};
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    pool.execute([&] { launch(reinterpret_cast<const void*>(&msm_init), dim3(8), dim3(32), args, 0); });
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MsmInitChunk)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The mixed addition alone, on points that stay in the cache: msm_multi without the table
// reads. Its floor is ten base-field products.
void BM_XyzzAddMixed(benchmark::State& state) {
  std::mt19937_64 rng(5);
  const auto points = testing::make_known_points(64, rng).points;
  std::vector<affine_t> entries(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::memcpy(&entries[i].x, &points[i].x, sizeof(fp_t));
    std::memcpy(&entries[i].y, &points[i].y, sizeof(fp_t));
  }
  xyzz_t acc{};
  std::size_t i = 0;
  for (auto _ : state) {
    xyzz_add_mixed(acc, entries[i]);
    i = (i + 1) % entries.size();
  }
  benchmark::DoNotOptimize(acc);
}
BENCHMARK(BM_XyzzAddMixed)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace zuro
