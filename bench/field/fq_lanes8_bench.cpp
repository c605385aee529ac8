// The eight-lane base-field products against the scalar ones (BM_FqMulIndependent in
// prime_field_bench.cpp runs the same eight independent chains on `Fq`). Items are products.
#include "field/fq_lanes8.h"

#ifdef ZURO_FIELD_FQ_LANES8

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "support/gmp_oracle.h"

namespace zuro {
namespace {

using testing::random_fq;

template <std::size_t N>
std::array<Fq, N> random_elements(std::mt19937_64& rng) {
  std::array<Fq, N> out;
  for (auto& x : out) x = random_fq(rng);
  return out;
}

// V vectors of eight lanes, each a chain x = x b: 8 V independent products per iteration.
template <int V>
void BM_FqLanes8Mul(benchmark::State& state) {
  std::mt19937_64 rng(1);
  const auto a = random_elements<8 * V>(rng);
  const auto b = random_elements<8>(rng);
  std::array<fq_lanes8::Fq8, V> x;
  for (int v = 0; v < V; ++v) x[v] = fq_lanes8::load(a.data() + 8 * v);
  const fq_lanes8::Fq8 vb = fq_lanes8::load(b.data());
  for (auto _ : state) {
    for (auto& xv : x) xv = fq_lanes8::mul(xv, vb);
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * 8 * V);
}
BENCHMARK(BM_FqLanes8Mul<1>);
BENCHMARK(BM_FqLanes8Mul<4>);

template <int V>
void BM_FqLanes8Square(benchmark::State& state) {
  std::mt19937_64 rng(1);
  const auto a = random_elements<8 * V>(rng);
  std::array<fq_lanes8::Fq8, V> x;
  for (int v = 0; v < V; ++v) x[v] = fq_lanes8::load(a.data() + 8 * v);
  for (auto _ : state) {
    for (auto& xv : x) xv = fq_lanes8::square(xv);
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * 8 * V);
}
BENCHMARK(BM_FqLanes8Square<1>);
BENCHMARK(BM_FqLanes8Square<4>);

// 32 independent scalar products per iteration, the counterpart of BM_FqLanes8Mul<4>.
void BM_FqScalarMul32(benchmark::State& state) {
  std::mt19937_64 rng(1);
  auto a = random_elements<32>(rng);
  const auto b = random_elements<8>(rng);
  for (auto _ : state) {
    for (std::size_t i = 0; i < a.size(); ++i) fq_mul_assign(a[i], b[i % 8]);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_FqScalarMul32);

constexpr std::size_t kCount = 1024;

// Two arrays of random elements, the operands of the array benchmarks.
struct ArrayOperands {
  std::vector<Fq> a, b;
};

const ArrayOperands& array_operands() {
  static const ArrayOperands operands = [] {
    std::mt19937_64 rng(1);
    ArrayOperands out{std::vector<Fq>(kCount), std::vector<Fq>(kCount)};
    for (auto& x : out.a) x = random_fq(rng);
    for (auto& x : out.b) x = random_fq(rng);
    return out;
  }();
  return operands;
}

// Products of arrays in memory: the conversion in and out is paid for every product, the
// worst case for a caller that does one product per load.
void BM_FqLanes8LoadMulStore(benchmark::State& state) {
  const auto& [a, b] = array_operands();
  std::vector<Fq> c(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; i += 8) {
      fq_lanes8::store(c.data() + i, fq_lanes8::mul(fq_lanes8::load(a.data() + i), fq_lanes8::load(b.data() + i)));
    }
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FqLanes8LoadMulStore);

void BM_FqScalarArrayMul(benchmark::State& state) {
  const auto& [a, b] = array_operands();
  std::vector<Fq> c(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) c[i] = fq_mul(a[i], b[i]);
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FqScalarArrayMul);

}  // namespace
}  // namespace zuro

#endif
