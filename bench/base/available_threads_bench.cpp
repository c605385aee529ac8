// The thread-count query runs on every batch inversion (nothing is cached), so its cost
// is part of every parallel call.
#include <benchmark/benchmark.h>

#include "base/available_threads.h"
#include "base/cpu_count.h"
#include "base/cpu_vendor.h"

namespace zuro {
namespace {

void BM_MaxAvailableThreads(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(max_available_threads());
}
BENCHMARK(BM_MaxAvailableThreads)->Unit(benchmark::kMicrosecond);

void BM_CpuVendor(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(cpu_vendor());
}
BENCHMARK(BM_CpuVendor);

void BM_PhysicalCoreCount(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(physical_core_count());
}
BENCHMARK(BM_PhysicalCoreCount)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zuro
