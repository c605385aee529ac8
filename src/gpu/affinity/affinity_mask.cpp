#include "gpu/affinity/affinity_mask.h"

namespace zuro::gpu {

std::optional<uint64_t> cpu_affinity_mask(int32_t start, int32_t step, int32_t count) {
  if (start < 0 || step < 1 || count < 1) return std::nullopt;
  uint64_t mask = 0;
  // 64-bit index: start + count x step can pass the 32-bit range before the check below stops it.
  int64_t index = start;
  for (int32_t i = 0; i < count; ++i) {
    if (index > 63) return std::nullopt;
    mask |= uint64_t{1} << index;
    index += step;
  }
  return mask;
}

}  // namespace zuro::gpu
