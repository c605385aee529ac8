// The batch search through the prover interface on the CPU layer, as the miner host runs it:
// the default pool of 10 threads, GPU slots and batch from init_context, nonces counted with
// hash_count; and how soon a stopped search hands over to the next job. Setting up builds the
// full table of multiples once (tens of seconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "puzzle/capi/zuro_prover.h"

namespace {

struct SearchSetup {
  VezozidContext* ctx = nullptr;
  ThreadPools* pools = nullptr;
  std::string payload;

  SearchSetup() {
    std::ifstream in(ZURO_TEST_DATA_DIR "/puzzle_vectors.txt");
    std::string key, value;
    while (in >> key >> value)
      if (key == "payload") payload = value;
    ctx = create_context();
    if (ctx == nullptr) std::abort();
    pools = create_thread_pools(ctx, "");
    if (pools == nullptr || init_context(ctx, 2, 64, -1, 0) != 0) std::abort();
  }
};

// One context and one table for the whole program: the GPU is set up once per process.
SearchSetup& search_setup() {
  static SearchSetup setup;
  return setup;
}

void ignore_solution(void*, uint64_t, uint64_t) {}

// One run of five seconds per iteration; the counter reports nonces per second.
void BM_SearchRate(benchmark::State& state) {
  SearchSetup& setup = search_setup();
  ProveContext* pc = create_prove_context(setup.pools, setup.payload.c_str());
  if (pc == nullptr) std::abort();
  uint64_t nonces = 0;
  double seconds = 0;
  for (auto _ : state) {
    const uint64_t before = hash_count(setup.pools);
    const auto start = std::chrono::steady_clock::now();
    run_proving(pc, UINT64_MAX, 5000, &ignore_solution, nullptr);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    nonces += hash_count(setup.pools) - before;
  }
  destroy_prove_context(pc);
  state.counters["nonces_per_s"] = static_cast<double>(nonces) / seconds;
}
BENCHMARK(BM_SearchRate)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

// A job change: the search runs for three seconds, then stop_proving; the time until
// run_proving returns is when the next job's first batch could start. Counters: the mean and
// the longest return time over the iterations.
void BM_ReturnAfterStop(benchmark::State& state) {
  SearchSetup& setup = search_setup();
  ProveContext* pc = create_prove_context(setup.pools, setup.payload.c_str());
  if (pc == nullptr) std::abort();
  double total = 0, longest = 0;
  for (auto _ : state) {
    std::chrono::steady_clock::time_point returned;
    std::thread runner([&] {
      run_proving(pc, UINT64_MAX, 0, &ignore_solution, nullptr);
      returned = std::chrono::steady_clock::now();
    });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto stopped = std::chrono::steady_clock::now();
    stop_proving(pc);
    runner.join();
    const double seconds = std::chrono::duration<double>(returned - stopped).count();
    total += seconds;
    if (seconds > longest) longest = seconds;
  }
  destroy_prove_context(pc);
  state.counters["return_s_mean"] = total / static_cast<double>(state.iterations());
  state.counters["return_s_max"] = longest;
}
BENCHMARK(BM_ReturnAfterStop)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
