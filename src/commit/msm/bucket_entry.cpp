#include "commit/msm/bucket_entry.h"

#include "base/invariant_stop.h"

namespace zuro {

void scalar_window_digit(std::span<const Uint256> scalars, uint64_t w_start, uint64_t c,
                         std::span<BucketEntry> entries) {
  if (entries.size() != scalars.size() || c == 0 || c > 32)
    stop_on_broken_invariant("window digits: one entry per scalar and a width of 1 to 32 bits expected");
  for (std::size_t i = 0; i < scalars.size(); ++i) {
    entries[i] = BucketEntry{window_digit(scalars[i], w_start, c) - 1u, static_cast<uint32_t>(i)};
  }
}

void sort_entries_by_bucket(std::span<const BucketEntry> in, uint32_t num_buckets, std::span<uint32_t> counts,
                            std::span<BucketEntry> out) {
  if (out.size() != in.size() || counts.size() != std::size_t{num_buckets} + 1)
    stop_on_broken_invariant("bucket sort: output or count table of the wrong length");
  // Slot num_buckets collects kNoBucket, so digit 0 lands after all others.
  auto slot = [num_buckets](uint32_t bucket) -> uint32_t {
    if (bucket == kNoBucket) return num_buckets;
    if (bucket >= num_buckets) stop_on_broken_invariant("bucket sort: bucket beyond the bucket count");
    return bucket;
  };
  for (auto& c : counts) c = 0;
  for (const auto& e : in) ++counts[slot(e.bucket)];
  uint32_t start = 0;
  for (auto& c : counts) {
    const uint32_t n = c;
    c = start;
    start += n;
  }
  for (const auto& e : in) out[counts[slot(e.bucket)]++] = e;
}

}  // namespace zuro
