#include <benchmark/benchmark.h>

#include "curve/pairing.h"

namespace zuro {
namespace {

G1Projective sample_g1() { return g1_mul_bits(kG1Generator, Uint256{{0x1234567890abcdef, 0xfedcba, 0, 0}}); }

void BM_G2Prepare(benchmark::State& state) {
  for (auto _ : state) {
    G2Prepared prepared = g2_prepare(G2_GENERATOR);
    benchmark::DoNotOptimize(prepared.line_coeffs.data());
  }
}
BENCHMARK(BM_G2Prepare)->Unit(benchmark::kMicrosecond);

void BM_MillerLoop(benchmark::State& state) {
  const G1Affine p = g1_to_affine(sample_g1());
  const G2Prepared q = g2_prepare(G2_GENERATOR);
  for (auto _ : state) {
    Fq12 f = miller_loop(p, q);
    benchmark::DoNotOptimize(f);
  }
}
BENCHMARK(BM_MillerLoop)->Unit(benchmark::kMicrosecond);

void BM_FinalExponentiation(benchmark::State& state) {
  const Fq12 f = miller_loop(g1_to_affine(sample_g1()), g2_prepare(G2_GENERATOR));
  for (auto _ : state) {
    auto e = final_exponentiation(f);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_FinalExponentiation)->Unit(benchmark::kMicrosecond);

void BM_Pairing(benchmark::State& state) {
  const G1Projective p = sample_g1();
  for (auto _ : state) {
    Fq12 e = pairing(p, G2_GENERATOR);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_Pairing)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zuro
