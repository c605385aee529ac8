// Costs of point decoding: the validated compressed read that commitments and proofs go
// through, the two subgroup tests, and the unvalidated counted read of reference-string data.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "curve/counted_point_readers.h"
#include "curve/g1_encoding.h"
#include "curve/g1_subgroup.h"
#include "curve/g2_subgroup.h"

namespace zuro {
namespace {

G1Affine some_g1_point() { return g1_to_affine(g1_mul_bits(kG1Generator, Uint256{{0x1234567890abcdef, 77, 5, 9}})); }

void BM_G1IsInSubgroupEndomorphism(benchmark::State& state) {
  const G1Affine p = some_g1_point();
  for (auto _ : state) benchmark::DoNotOptimize(g1_is_in_subgroup(p));
}
BENCHMARK(BM_G1IsInSubgroupEndomorphism);

// The plain test that the endomorphism replaces, for comparison.
void BM_G1TimesRIsZero(benchmark::State& state) {
  const G1Affine p = some_g1_point();
  for (auto _ : state) benchmark::DoNotOptimize(g1_mul_bits(p, kFrModulus).is_zero());
}
BENCHMARK(BM_G1TimesRIsZero);

void BM_G2IsInSubgroup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g2_is_in_subgroup(G2_GENERATOR));
}
BENCHMARK(BM_G2IsInSubgroup);

void BM_ReadG1CompressedValidated(benchmark::State& state) {
  const auto bytes = write_g1_compressed(some_g1_point());
  for (auto _ : state) {
    ByteCursor cursor(bytes);
    benchmark::DoNotOptimize(read_g1_affine(cursor, Compress::Yes, Validate::Yes));
  }
}
BENCHMARK(BM_ReadG1CompressedValidated);

void BM_ReadG1AffineVec(benchmark::State& state) {
  const auto count = static_cast<uint64_t>(state.range(0));
  std::vector<uint8_t> bytes(8);
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(count >> (8 * i));
  const auto item = write_g1_uncompressed(some_g1_point());
  for (uint64_t i = 0; i < count; ++i) bytes.insert(bytes.end(), item.begin(), item.end());
  for (auto _ : state) {
    ByteCursor cursor(bytes);
    benchmark::DoNotOptimize(read_g1_affine_vec(cursor));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_ReadG1AffineVec)->Arg(1 << 15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zuro
