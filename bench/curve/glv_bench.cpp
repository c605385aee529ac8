#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "curve/glv.h"
#include "support/fr_vectors.h"

namespace zuro {
namespace {

// Uniform scalars below r.
std::vector<Fr> random_scalars(std::size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  return testing::random_fr_vector(n, rng);
}

constexpr std::size_t kInputs = 64;

void BM_G1MulGlv(benchmark::State& state) {
  const auto ks = random_scalars(kInputs, 1);
  const auto points_k = random_scalars(kInputs, 2);
  std::vector<G1Projective> points;
  for (const Fr& k : points_k) points.push_back(g1_mul_glv(g1_from_affine(kG1Generator), k));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g1_mul_glv(points[i % kInputs], ks[i % kInputs]));
    ++i;
  }
}
BENCHMARK(BM_G1MulGlv)->Unit(benchmark::kMicrosecond);

void BM_G2MulGlv(benchmark::State& state) {
  const auto ks = random_scalars(kInputs, 3);
  const auto points_k = random_scalars(kInputs, 4);
  std::vector<G2Projective> points;
  for (const Fr& k : points_k) points.push_back(g2_mul_glv(g2_from_affine(G2_GENERATOR), k));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g2_mul_glv(points[i % kInputs], ks[i % kInputs]));
    ++i;
  }
}
BENCHMARK(BM_G2MulGlv)->Unit(benchmark::kMicrosecond);

// The two steps that make up almost all of a G2 multiplication.
void BM_G2Double(benchmark::State& state) {
  G2Projective acc = g2_mul_glv(g2_from_affine(G2_GENERATOR), random_scalars(1, 5)[0]);
  for (auto _ : state) {
    g2_double_in_place(acc);
    benchmark::DoNotOptimize(acc);
  }
}
BENCHMARK(BM_G2Double);

void BM_G2AddMixed(benchmark::State& state) {
  const auto ks = random_scalars(2, 6);
  G2Projective acc = g2_mul_glv(g2_from_affine(G2_GENERATOR), ks[0]);
  const G2Affine q = g2_to_affine(g2_mul_glv(g2_from_affine(G2_GENERATOR), ks[1]));
  for (auto _ : state) {
    g2_add_assign_mixed(acc, q);
    benchmark::DoNotOptimize(acc);
  }
}
BENCHMARK(BM_G2AddMixed);

}  // namespace
}  // namespace zuro
