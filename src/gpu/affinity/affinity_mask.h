// The 64-bit CPU mask of `count` CPUs from `start`, `step` apart.
#pragma once

#include <cstdint>
#include <optional>

namespace zuro::gpu {

// No mask (std::nullopt) for start < 0, step < 1, count < 1 or a CPU above 63.
std::optional<uint64_t> cpu_affinity_mask(int32_t start, int32_t step, int32_t count);

}  // namespace zuro::gpu
