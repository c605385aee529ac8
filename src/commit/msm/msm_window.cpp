#include "commit/msm/msm_window.h"

#include <vector>

#include "base/invariant_stop.h"
#include "commit/msm/bucket_entry.h"
#include "commit/msm/msm_batch_add.h"
#include "commit/msm/msm_bucket_sum.h"

namespace zuro {
namespace {

constexpr uint32_t kNoPoint = 0xFFFFFFFF;

// The entries of one bucket form a run of the sorted array starting at `pos`.
std::size_t run_end(std::span<const BucketEntry> entries, std::size_t pos) {
  const uint32_t bucket = entries[pos].bucket;
  std::size_t end = pos + 1;
  while (end < entries.size() && entries[end].bucket == bucket) ++end;
  return end;
}

// Number of points the first pass writes: one per pair and one per odd leftover.
// `bucket_ends` are the run ends the counting sort leaves behind.
std::size_t first_pass_points(std::span<const uint32_t> bucket_ends, uint32_t num_buckets) {
  std::size_t total = 0;
  uint32_t begin = 0;
  for (uint32_t b = 0; b < num_buckets; ++b) {
    const uint32_t end = bucket_ends[b];
    total += (end - begin + 1) / 2;
    begin = end;
  }
  return total;
}

// First pass: pairs up each bucket's bases into fresh points of `points`; rewrites the
// entries to name those points and returns how many there are now. `single` tells
// whether every bucket already holds at most one point.
std::size_t first_pass(std::span<const G1Affine> bases, std::span<BucketEntry> entries, uint32_t num_buckets,
                       std::size_t flush_at, std::vector<BatchAddPair>& pairs, std::vector<G1Affine>& points,
                       std::vector<G1Affine>& scratch, bool& single) {
  single = true;
  std::size_t written = 0;
  std::size_t pending = 0;
  std::size_t pos = 0;
  while (pos < entries.size()) {
    const uint32_t bucket = entries[pos].bucket;
    const std::size_t end = run_end(entries, pos);
    // Digit 0 sorts last and adds nothing.
    if (bucket >= num_buckets) break;
    const std::size_t n = end - pos;
    for (std::size_t k = 0; k + 1 < n; k += 2) {
      pairs.push_back(BatchAddPair{entries[pos + k].index, entries[pos + k + 1].index});
      entries[written] = BucketEntry{bucket, static_cast<uint32_t>(written)};
      ++written;
    }
    if (n % 2 == 1) {
      pairs.push_back(BatchAddPair{entries[end - 1].index, kCopyPoint});
      entries[written] = BucketEntry{bucket, static_cast<uint32_t>(written)};
      ++written;
    }
    if (n >= 3) single = false;
    pending += n / 2;
    if (pending >= flush_at) {
      batch_add_write(bases, pairs, points, scratch);
      pairs.clear();
      pending = 0;
    }
    pos = end;
  }
  batch_add_write(bases, pairs, points, scratch);
  pairs.clear();
  return written;
}

// One later pass: halves every bucket's point count in place; returns the new entry count.
std::size_t later_pass(std::span<G1Affine> points, std::span<BucketEntry> entries, std::size_t flush_at,
                       std::vector<BatchAddPair>& pairs, bool& single) {
  single = true;
  std::size_t written = 0;
  std::size_t pending = 0;
  std::size_t pos = 0;
  while (pos < entries.size()) {
    const std::size_t end = run_end(entries, pos);
    const std::size_t n = end - pos;
    for (std::size_t k = 0; k + 1 < n; k += 2) {
      const BucketEntry kept = entries[pos + k];
      pairs.push_back(BatchAddPair{kept.index, entries[pos + k + 1].index});
      entries[written++] = kept;
    }
    if (n % 2 == 1) entries[written++] = entries[end - 1];
    if (n >= 3) single = false;
    pending += n / 2;
    if (pending >= flush_at) {
      batch_add_in_place(points, pairs);
      pairs.clear();
      pending = 0;
    }
    pos = end;
  }
  batch_add_in_place(points, pairs);
  pairs.clear();
  return written;
}

// sum over b of (b + 1) * bucket b.
G1Projective running_bucket_sum(std::span<const G1Affine> points, std::span<const BucketEntry> entries,
                                uint32_t num_buckets) {
  std::vector<const G1Affine*> bucket_point(num_buckets, nullptr);
  for (const auto& e : entries) {
    if (e.bucket >= num_buckets || e.index >= points.size())
      stop_on_broken_invariant("MSM window: a final entry names no bucket or no point");
    bucket_point[e.bucket] = &points[e.index];
  }
  return bucket_sum(bucket_point);
}

}  // namespace

WindowSum batched_msm_window(std::span<const G1Affine> bases, std::span<const Uint256> scalars, uint64_t w_start,
                             uint64_t c) {
  if (c == 0 || c > 31) stop_on_broken_invariant("MSM window: the width must be 1 to 31 bits");
  if (bases.empty()) stop_on_broken_invariant("assertion failed: !bases.is_empty()");
  if (scalars.size() >= kNoPoint) stop_on_broken_invariant("MSM window: more scalars than 32-bit indices reach");
  const uint32_t num_buckets = (uint32_t{1} << c) - 1;

  std::vector<BucketEntry> digits(scalars.size());
  scalar_window_digit(scalars, w_start, c, digits);
  std::vector<BucketEntry> entries(scalars.size());
  std::vector<uint32_t> counts(std::size_t{num_buckets} + 1);
  sort_entries_by_bucket(digits, num_buckets, counts, entries);
  digits = {};

  const std::size_t flush_at = msm_batch_flush_threshold(bases.size());
  std::vector<BatchAddPair> pairs;
  pairs.reserve(2 * flush_at);
  std::vector<G1Affine> scratch;
  scratch.reserve(2 * flush_at);
  std::vector<G1Affine> points;
  points.reserve(first_pass_points(counts, num_buckets));

  bool single = true;
  std::size_t live = first_pass(bases, entries, num_buckets, flush_at, pairs, points, scratch, single);
  while (!single) {
    live = later_pass(points, std::span<BucketEntry>(entries).first(live), flush_at, pairs, single);
  }
  return WindowSum{running_bucket_sum(points, std::span<const BucketEntry>(entries).first(live), num_buckets), c};
}

}  // namespace zuro
