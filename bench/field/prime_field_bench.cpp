#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "field/fq.h"
#include "field/fr.h"
#include "support/gmp_oracle.h"

namespace zuro {
namespace {

using testing::random_fp;

void BM_FqMul(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq a = random_fp<FqConfig>(rng), b = random_fp<FqConfig>(rng);
  for (auto _ : state) {
    fq_mul_assign(a, b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FqMul);

void BM_FqSquare(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq a = random_fp<FqConfig>(rng);
  for (auto _ : state) {
    fq_square_in_place(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FqSquare);

void BM_FqInverse(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq a = random_fp<FqConfig>(rng);
  for (auto _ : state) {
    a = *fq_inverse(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FqInverse);

// The two-pair sum that carries every Fq2 product.
void BM_FqSumOfTwoProducts(benchmark::State& state) {
  std::mt19937_64 rng(1);
  std::array<Fq, 2> a{random_fp<FqConfig>(rng), random_fp<FqConfig>(rng)};
  const std::array<Fq, 2> b{random_fp<FqConfig>(rng), random_fp<FqConfig>(rng)};
  for (auto _ : state) {
    a[0] = fq_sum_of_products(a, b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FqSumOfTwoProducts);

// Eight independent products per iteration: the rate when the caller has parallel work
// (FFT butterflies, batched point additions), as opposed to the dependent chains above.
template <class C>
void independent_products(benchmark::State& state) {
  std::mt19937_64 rng(1);
  std::array<Fp<C>, 8> a;
  for (auto& x : a) x = random_fp<C>(rng);
  const Fp<C> b = random_fp<C>(rng);
  for (auto _ : state) {
    for (auto& x : a) mont::mul_assign(x, b);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
void BM_FqMulIndependent(benchmark::State& state) { independent_products<FqConfig>(state); }
BENCHMARK(BM_FqMulIndependent);
void BM_FrMulIndependent(benchmark::State& state) { independent_products<FrConfig>(state); }
BENCHMARK(BM_FrMulIndependent);

void BM_FrMul(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fr a = random_fp<FrConfig>(rng), b = random_fp<FrConfig>(rng);
  for (auto _ : state) {
    fr_mul_in_place(a, b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FrMul);

void BM_FrSquare(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fr a = random_fp<FrConfig>(rng);
  for (auto _ : state) {
    fr_square_in_place(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FrSquare);

void BM_FrInverse(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fr a = random_fp<FrConfig>(rng);
  for (auto _ : state) {
    a = *fr_inverse(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FrInverse);

}  // namespace
}  // namespace zuro
