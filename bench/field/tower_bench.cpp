#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "field/fq12.h"
#include "support/tower_samples.h"

namespace zuro {
namespace {

using testing::random_fq12;
using testing::random_fq2;
using testing::random_fq6;
using testing::to_cyclotomic;

// An element of the cyclotomic subgroup.
Fq12 random_cyclotomic(std::mt19937_64& rng) { return to_cyclotomic(random_fq12(rng)); }

void BM_Fq2Mul(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq2 a = random_fq2(rng), b = random_fq2(rng);
  for (auto _ : state) {
    fq2_mul_assign(a, b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fq2Mul);

void BM_Fq2Square(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq2 a = random_fq2(rng);
  for (auto _ : state) {
    fq2_square_in_place(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fq2Square);

// The yardsticks for the two above: an Fq2 square costs about two base-field products and
// an Fq2 product about three, so these run two and three independent Fq products on the
// same kind of operands.
template <int kProducts>
void independent_fq_products(benchmark::State& state) {
  std::mt19937_64 rng(1);
  std::array<Fq, kProducts> a;
  for (auto& x : a) x = testing::random_fq(rng);
  const Fq b = testing::random_fq(rng);
  for (auto _ : state) {
    for (auto& x : a) fq_mul_assign(x, b);
    benchmark::DoNotOptimize(a);
  }
}
void BM_FqMulTwoIndependent(benchmark::State& state) { independent_fq_products<2>(state); }
BENCHMARK(BM_FqMulTwoIndependent);
void BM_FqMulThreeIndependent(benchmark::State& state) { independent_fq_products<3>(state); }
BENCHMARK(BM_FqMulThreeIndependent);

void BM_Fq6Mul(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq6 a = random_fq6(rng), b = random_fq6(rng);
  for (auto _ : state) {
    fq6_mul_assign(a, b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fq6Mul);

void BM_Fq12Mul(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq12 a = random_fq12(rng), b = random_fq12(rng);
  for (auto _ : state) {
    fq12_mul_assign(a, b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fq12Mul);

void BM_Fq12Square(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq12 a = random_fq12(rng);
  for (auto _ : state) {
    fq12_square_in_place(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fq12Square);

void BM_Fq12MulByLine(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq12 a = random_fq12(rng);
  const Fq2 l0 = random_fq2(rng), l3 = random_fq2(rng), l4 = random_fq2(rng);
  for (auto _ : state) {
    fq12_mul_by_line(a, l0, l3, l4);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fq12MulByLine);

void BM_Fq12CyclotomicSquare(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq12 a = random_cyclotomic(rng);
  for (auto _ : state) {
    a = fq12_cyclotomic_square(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fq12CyclotomicSquare);

void BM_Fq12CyclotomicExpByX(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq12 a = random_cyclotomic(rng);
  const uint64_t x[1] = {0x8508c00000000001};
  for (auto _ : state) {
    a = fq12_cyclotomic_exp(a, x);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fq12CyclotomicExpByX);

void BM_Fq12Inverse(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq12 a = random_fq12(rng);
  for (auto _ : state) {
    a = *fq12_inverse(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fq12Inverse);

void BM_Fq12Frobenius(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq12 a = random_fq12(rng);
  for (auto _ : state) {
    fq12_frobenius_map(a, 1);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fq12Frobenius);

}  // namespace
}  // namespace zuro
