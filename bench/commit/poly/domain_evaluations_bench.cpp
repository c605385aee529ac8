// Evaluation over the 16384-point product domain and the pointwise product that proving does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "base/thread_pool.h"
#include "commit/poly/domain_evaluations.h"
#include "support/fr_vectors.h"

namespace zuro {
namespace {

using testing::random_fr_vector;

// A borrowed polynomial of 8192 coefficients (copied, then transformed in a fresh pool of
// `max_available_threads` threads, root table included), on a pool of state.range(0) threads.
void BM_EvaluateOverDomain16384(benchmark::State& state) {
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  const EvaluationDomain d = *new_evaluation_domain(16384);
  std::mt19937_64 rng(1);
  const DensePolynomial p = dense_polynomial_from_coefficients(random_fr_vector(8192, rng));
  pool.execute([&] {
    for (auto _ : state) {
      DomainEvaluations out = evaluate_over_domain(std::cref(p), d);
      benchmark::DoNotOptimize(out.evaluations.data());
    }
  });
}
BENCHMARK(BM_EvaluateOverDomain16384)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MulEvaluations16384(benchmark::State& state) {
  ThreadPool pool(static_cast<std::size_t>(state.range(0)));
  const EvaluationDomain d = *new_evaluation_domain(16384);
  std::mt19937_64 rng(2);
  const std::vector<Fr> a = random_fr_vector(16384, rng), b = random_fr_vector(16384, rng);
  pool.execute([&] {
    for (auto _ : state) {
      std::vector<Fr> c = mul_evaluations(d, a, b);
      benchmark::DoNotOptimize(c.data());
    }
  });
}
BENCHMARK(BM_MulEvaluations16384)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace zuro
