// The host 384-bit arithmetic of the GPU backend beside the field library's Fq, which serves
// as the reference for speed (its inverse is variable-time, ours is not).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "field/fq.h"
#include "gpu/host/fp384_add.h"
#include "gpu/host/fp384_inverse.h"
#include "gpu/host/fp384_mont.h"
#include "gpu/host/host_fp_inverse.h"
#include "gpu/host/host_fq_constants.h"
#include "gpu/host/host_normalize.h"
#include "gpu/host/host_points.h"
#include "support/gmp_oracle.h"

namespace zuro {
namespace {

using gpu::kHostQ;
using gpu::kHostQNinv;

gpu::host_fp_t host_of(const Fq& f) {
  gpu::host_fp_t h;
  std::memcpy(&h, &f, sizeof(h));
  return h;
}

void BM_Fp384MontMul(benchmark::State& state) {
  std::mt19937_64 rng(1);
  gpu::host_fp_t a = host_of(testing::random_fq(rng)), b = host_of(testing::random_fq(rng));
  for (auto _ : state) {
    gpu::fp384_mont_mul(a.words, a.words, b.words, kHostQ, kHostQNinv);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fp384MontMul);

void BM_FqMulReference(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq a = testing::random_fq(rng), b = testing::random_fq(rng);
  for (auto _ : state) {
    a = fq_mul(a, b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FqMulReference);

void BM_Fp384MontSquare(benchmark::State& state) {
  std::mt19937_64 rng(1);
  gpu::host_fp_t a = host_of(testing::random_fq(rng));
  for (auto _ : state) {
    gpu::fp384_mont_square(a.words, a.words, kHostQ, kHostQNinv);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fp384MontSquare);

void BM_FqSquareReference(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq a = testing::random_fq(rng);
  for (auto _ : state) {
    fq_square_in_place(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FqSquareReference);

void BM_Fp384AddMod(benchmark::State& state) {
  std::mt19937_64 rng(1);
  gpu::host_fp_t a = host_of(testing::random_fq(rng)), b = host_of(testing::random_fq(rng));
  for (auto _ : state) {
    gpu::fp384_add_mod(a.words, a.words, b.words, kHostQ);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Fp384AddMod);

void BM_FpInverseCt(benchmark::State& state) {
  std::mt19937_64 rng(1);
  gpu::host_fp_t a = host_of(testing::random_fq(rng));
  for (auto _ : state) {
    gpu::fp_inverse_ct(&a, 1, &a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FpInverseCt);

void BM_FqInverseReference(benchmark::State& state) {
  std::mt19937_64 rng(1);
  Fq a = testing::random_fq(rng);
  for (auto _ : state) {
    a = *fq_inverse(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FqInverseReference);

void BM_JacobianDouble(benchmark::State& state) {
  std::mt19937_64 rng(1);
  gpu::host_jacobian_t p{host_of(testing::random_fq(rng)), host_of(testing::random_fq(rng)),
                         host_of(testing::random_fq(rng))};
  for (auto _ : state) {
    gpu::jacobian_double(&p, &p);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_JacobianDouble);

// The normalisation job of the table precomputation: 2048 points (one base's multiples, the
// first at infinity) to affine form, one inversion per point or one for the whole job.
template <void (*Normalize)(const gpu::host_xyzz_t*, gpu::host_affine_t*, std::size_t)>
void BM_NormalizeJob(benchmark::State& state) {
  std::mt19937_64 rng(1);
  std::vector<gpu::host_xyzz_t> in(2048);
  for (auto& p : in)
    p = {host_of(testing::random_fq(rng)), host_of(testing::random_fq(rng)), host_of(testing::random_fq(rng)),
         host_of(testing::random_fq(rng))};
  in[0].ZZ = in[0].ZZZ = gpu::host_fp_t{};
  std::vector<gpu::host_affine_t> out(in.size());
  for (auto _ : state) {
    Normalize(in.data(), out.data(), in.size());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_NormalizeJob<gpu::xyzz_to_affine_each>)->Name("BM_NormalizeJobEach")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NormalizeJob<gpu::xyzz_to_affine_batch>)->Name("BM_NormalizeJobBatch")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zuro
