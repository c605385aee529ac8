// Square roots and the Legendre test, each on a fixed set of random residues.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "field/fq2_sqrt.h"
#include "field/fq_sqrt.h"
#include "field/fr_sqrt.h"
#include "field/legendre.h"
#include "support/gmp_oracle.h"

namespace zuro {
namespace {

using testing::random_fp;

constexpr std::size_t kInputs = 64;

// Squares of random elements, so every call takes the full root path.
template <class C>
std::vector<Fp<C>> random_squares(uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<Fp<C>> v;
  for (std::size_t i = 0; i < kInputs; ++i) v.push_back(mont::square(random_fp<C>(rng)));
  return v;
}

void BM_FqSqrt(benchmark::State& state) {
  const auto inputs = random_squares<FqConfig>(1);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(fq_sqrt(inputs[i++ % kInputs]));
}
BENCHMARK(BM_FqSqrt);

void BM_FrSqrt(benchmark::State& state) {
  const auto inputs = random_squares<FrConfig>(2);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(fr_sqrt(inputs[i++ % kInputs]));
}
BENCHMARK(BM_FrSqrt);

void BM_Fq2Sqrt(benchmark::State& state) {
  std::mt19937_64 rng(3);
  std::vector<Fq2> inputs;
  for (std::size_t i = 0; i < kInputs; ++i)
    inputs.push_back(fq2_square(Fq2{random_fp<FqConfig>(rng), random_fp<FqConfig>(rng)}));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(fq2_sqrt(inputs[i++ % kInputs]));
}
BENCHMARK(BM_Fq2Sqrt);

void BM_FqLegendre(benchmark::State& state) {
  std::mt19937_64 rng(4);
  std::vector<Fq> inputs;
  for (std::size_t i = 0; i < kInputs; ++i) inputs.push_back(random_fp<FqConfig>(rng));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(fq_legendre(inputs[i++ % kInputs]));
}
BENCHMARK(BM_FqLegendre);

}  // namespace
}  // namespace zuro
