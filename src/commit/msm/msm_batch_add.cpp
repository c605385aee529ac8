#include "commit/msm/msm_batch_add.h"

#include "base/invariant_stop.h"
#include "curve/batch_add.h"
#include "field/fq.h"

namespace zuro {
namespace {

// The first two cache lines of a point hold x and most of y.
inline void prefetch_point(const G1Affine* p) {
  __builtin_prefetch(p);
  __builtin_prefetch(reinterpret_cast<const char*>(p) + 64);
}

Fq inverse_of_batch_product(const Fq& acc) {
  auto inv = fq_inverse(acc);
  if (!inv) stop_on_broken_invariant("batched affine addition: the product of the denominators is zero");
  return *inv;
}

}  // namespace

void batch_add_write(std::span<const G1Affine> bases, std::span<const BatchAddPair> pairs,
                     std::vector<G1Affine>& points, std::vector<G1Affine>& scratch) {
  const std::size_t n = pairs.size();
  if (n == 0) return;
  for (const auto& pair : pairs) {
    if (pair.first >= bases.size()) stop_on_index_out_of_bounds(bases.size(), pair.first);
    if (pair.second != kCopyPoint && pair.second >= bases.size())
      stop_on_index_out_of_bounds(bases.size(), pair.second);
  }
  const std::size_t start = points.size();
  scratch.clear();
  Fq acc = kFqOne;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n) {
      prefetch_point(&bases[pairs[i + 1].first]);
      if (pairs[i + 1].second != kCopyPoint) prefetch_point(&bases[pairs[i + 1].second]);
    }
    points.push_back(bases[pairs[i].first]);
    if (pairs[i].second == kCopyPoint) continue;
    scratch.push_back(bases[pairs[i].second]);
    g1_batch_add_accumulate(points.back(), scratch.back(), kFqHalf, acc);
  }
  Fq inv = inverse_of_batch_product(acc);
  // Only the pair additions left a scratch point; copies are already final.
  std::size_t s = scratch.size();
  for (std::size_t i = n; i-- > 0;) {
    if (pairs[i].second == kCopyPoint) continue;
    g1_batch_add_finish(points[start + i], scratch[--s], inv);
  }
  scratch.clear();
}

void batch_add_in_place(std::span<G1Affine> points, std::span<const BatchAddPair> pairs) {
  const std::size_t n = pairs.size();
  if (n == 0) return;
  for (const auto& pair : pairs) {
    if (pair.first >= points.size()) stop_on_index_out_of_bounds(points.size(), pair.first);
    if (pair.second >= points.size()) stop_on_index_out_of_bounds(points.size(), pair.second);
    if (pair.first == pair.second) stop_on_broken_invariant("batched affine addition: a pair names one point twice");
  }
  Fq acc = kFqOne;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n) {
      prefetch_point(&points[pairs[i + 1].first]);
      prefetch_point(&points[pairs[i + 1].second]);
    }
    g1_batch_add_accumulate(points[pairs[i].first], points[pairs[i].second], kFqHalf, acc);
  }
  Fq inv = inverse_of_batch_product(acc);
  for (std::size_t i = n; i-- > 0;) {
    if (i > 0) {
      prefetch_point(&points[pairs[i - 1].first]);
      prefetch_point(&points[pairs[i - 1].second]);
    }
    g1_batch_add_finish(points[pairs[i].first], points[pairs[i].second], inv);
  }
}

}  // namespace zuro
