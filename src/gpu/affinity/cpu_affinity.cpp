#include "gpu/affinity/cpu_affinity.h"

#include "gpu/affinity/affinity_mask.h"
#include "gpu/affinity/affinity_system.h"

extern "C" int32_t set_current_process_affinity(int32_t start, int32_t step, int32_t count) {
  const auto mask = zuro::gpu::cpu_affinity_mask(start, step, count);
  if (!mask) return 1;
  return zuro::gpu::apply_process_affinity(*mask) ? 0 : -1;
}

extern "C" int32_t set_current_thread_affinity(int32_t start, int32_t step, int32_t count) {
  const auto mask = zuro::gpu::cpu_affinity_mask(start, step, count);
  if (!mask) return 1;
  return zuro::gpu::apply_thread_affinity(*mask) ? 0 : -1;
}
