// Address points: decoding an address from its x-coordinate, and the per-nonce x bytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "curve/edwards.h"
#include "curve/edwards_encoding.h"
#include "curve/edwards_recovery.h"

namespace zuro {
namespace {

std::vector<EdwardsProjective> decoded_points(std::size_t count) {
  std::vector<EdwardsProjective> points;
  for (uint64_t v = 1; points.size() < count; ++v) {
    auto r = edwards_point_from_x_coordinate(fr_from_u64(v));
    if (!r.has_value()) continue;
    // Small x values make unusually short inputs; doubling gives a full-width x that still
    // belongs to the subgroup, like a real address.
    EdwardsProjective p = r.value();
    edwards_double_in_place(p);
    p = edwards_point_from_x_coordinate(edwards_to_affine(p).x).value();
    points.push_back(p);
  }
  return points;
}

constexpr std::size_t kInputs = 16;

void BM_EdwardsPointFromX(benchmark::State& state) {
  std::vector<Fr> xs;
  for (const auto& p : decoded_points(kInputs)) xs.push_back(p.x);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(edwards_point_from_x_coordinate(xs[i++ % kInputs]));
}
BENCHMARK(BM_EdwardsPointFromX)->Unit(benchmark::kMicrosecond);

void BM_EdwardsXToBytes(benchmark::State& state) {
  const auto points = decoded_points(kInputs);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(edwards_x_to_bytes(points[i++ % kInputs]));
}
BENCHMARK(BM_EdwardsXToBytes);

void BM_EdwardsIsInSubgroup(benchmark::State& state) {
  std::vector<EdwardsAffine> affine;
  for (const auto& p : decoded_points(kInputs)) affine.push_back(edwards_to_affine(p));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(edwards_is_in_subgroup(affine[i++ % kInputs]));
}
BENCHMARK(BM_EdwardsIsInSubgroup)->Unit(benchmark::kMicrosecond);

void BM_EdwardsAddAssignMixed(benchmark::State& state) {
  std::vector<EdwardsAffine> addends;
  for (const auto& p : decoded_points(kInputs)) addends.push_back(edwards_to_affine(p));
  EdwardsProjective acc = kEdwardsIdentity;
  std::size_t i = 0;
  for (auto _ : state) {
    edwards_add_assign_mixed(acc, addends[i++ % kInputs]);
    benchmark::DoNotOptimize(acc);
  }
}
BENCHMARK(BM_EdwardsAddAssignMixed);

void BM_EdwardsDouble(benchmark::State& state) {
  EdwardsProjective acc = decoded_points(1)[0];
  for (auto _ : state) {
    edwards_double_in_place(acc);
    benchmark::DoNotOptimize(acc);
  }
}
BENCHMARK(BM_EdwardsDouble);

}  // namespace
}  // namespace zuro
