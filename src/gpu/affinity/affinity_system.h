// The operating system's side of CPU pinning: one source per system (affinity_linux.cpp here).
#pragma once

#include <cstdint>

namespace zuro::gpu {

// Bit i of `mask` allows CPU i. True when the mask is in force; false, with the old masks
// kept, when it names a CPU outside the process's usable CPUs or the system refused it.
bool apply_process_affinity(uint64_t mask);
bool apply_thread_affinity(uint64_t mask);

}  // namespace zuro::gpu
