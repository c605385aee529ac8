// The proving key's set-up, one CPU proof and one verification, each inside a pool of
// state.range(0) threads where it runs parallel work.
#include <benchmark/benchmark.h>

#include <optional>

#include "base/thread_pool.h"
#include "curve/edwards_recovery.h"
#include "puzzle/challenge/epoch_challenge.h"
#include "puzzle/challenge/puzzle_hashing.h"
#include "puzzle/key/prove.h"
#include "puzzle/key/setup_coinbase_puzzle.h"

namespace zuro {
namespace {

struct BenchJob {
  CoinbasePuzzle puzzle;
  EpochChallenge challenge;
  EdwardsProjective address;
  ProverSolution solution;
};

EdwardsProjective some_address() {
  for (uint64_t x = 2;; ++x) {
    if (auto p = edwards_point_from_x_coordinate(fr_from_u64(x))) return p.value();
  }
}

const BenchJob& bench_job() {
  static const BenchJob job = [] {
    CoinbasePuzzle puzzle = setup_coinbase_puzzle().value();
    EpochChallenge challenge = new_epoch_challenge(1, fr_from_u64(12345), 8191).value();
    const EdwardsProjective address = some_address();
    ProverSolution solution = prove(puzzle, challenge, address, 42, std::nullopt).value();
    return BenchJob{std::move(puzzle), std::move(challenge), address, std::move(solution)};
  }();
  return job;
}

void BM_SetupCoinbasePuzzle(benchmark::State& state) {
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    pool.execute([] { benchmark::DoNotOptimize(setup_coinbase_puzzle().value()); });
  }
}
BENCHMARK(BM_SetupCoinbasePuzzle)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ProveOneNonce(benchmark::State& state) {
  const BenchJob& job = bench_job();
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  uint64_t nonce = 0;
  for (auto _ : state) {
    pool.execute([&] {
      benchmark::DoNotOptimize(prove(job.puzzle, job.challenge, job.address, nonce++, std::nullopt).value());
    });
  }
}
BENCHMARK(BM_ProveOneNonce)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Verify(benchmark::State& state) {
  const BenchJob& job = bench_job();
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    pool.execute(
        [&] { benchmark::DoNotOptimize(verify(job.puzzle.verifying_key(), job.solution, job.challenge, 0).value()); });
  }
}
BENCHMARK(BM_Verify)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The parts of a proof that are not the two multi-scalar multiplications.
void BM_ProverPolynomial(benchmark::State& state) {
  const BenchJob& job = bench_job();
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  uint64_t nonce = 0;
  for (auto _ : state) {
    pool.execute([&] { benchmark::DoNotOptimize(prover_polynomial(job.challenge, job.address, nonce++)); });
  }
}
BENCHMARK(BM_ProverPolynomial)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NewEpochChallenge(benchmark::State& state) {
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  uint32_t epoch = 0;
  for (auto _ : state) {
    pool.execute([&] { benchmark::DoNotOptimize(new_epoch_challenge(epoch++, kFrOne, 8191).value()); });
  }
}
BENCHMARK(BM_NewEpochChallenge)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zuro
