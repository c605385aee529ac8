// One scalar's digit in one MSM window, and the ordering of a window's digits by bucket.
#pragma once

#include <cstdint>
#include <span>

#include "field/bigint.h"

namespace zuro {

// `bucket` is digit - 1 in unsigned 32-bit arithmetic, so digit 0 becomes kNoBucket and
// sorts after every real bucket. `index` is first the scalar's position, later the
// position of a point in the window's point buffer.
struct BucketEntry {
  uint32_t bucket;
  uint32_t index;
};

inline constexpr uint32_t kNoBucket = 0xFFFFFFFF;

// Bits w_start .. w_start + c - 1 of s (bits from 256 up read as zero); c is at most 32.
constexpr uint32_t window_digit(const Uint256& s, uint64_t w_start, uint64_t c) {
  if (w_start >= 256) return 0;
  const uint64_t limb = w_start / 64;
  const uint64_t shift = w_start % 64;
  uint64_t bits = s.limbs[limb] >> shift;
  if (shift != 0 && limb + 1 < 4) bits |= s.limbs[limb + 1] << (64 - shift);
  return static_cast<uint32_t>(bits & ((uint64_t{1} << c) - 1));
}

// entries[i] := (digit of scalars[i] - 1, i); `entries` has one slot per scalar.
void scalar_window_digit(std::span<const Uint256> scalars, uint64_t w_start, uint64_t c,
                         std::span<BucketEntry> entries);

// Writes the entries of `in` to `out` (same length) in ascending order of `bucket`, entries
// of one bucket in any order, by counting: `counts` needs num_buckets + 1 slots, where
// every bucket of `in` is below num_buckets or kNoBucket. Afterwards counts[b] is the end of
// bucket b's run in `out` (counts[num_buckets] that of the digit-0 entries).
void sort_entries_by_bucket(std::span<const BucketEntry> in, uint32_t num_buckets, std::span<uint32_t> counts,
                            std::span<BucketEntry> out);

}  // namespace zuro
