// The operating system's side of CPU pinning: one source per system (affinity_linux.cpp here).
#pragma once

#include <cstdint>

namespace zuro::gpu {

// Bit i of `mask` allows CPU i. True when the mask is in force; false when the system refused
// it, with the old masks kept.
bool apply_process_affinity(uint64_t mask);
bool apply_thread_affinity(uint64_t mask);

}  // namespace zuro::gpu
