// What tests need to steer the CPU layer: re-reading the device configuration from the
// environment, making chosen runtime calls fail, and looking at the live device memory.
#pragma once

#include <cstddef>

#include "gpu/cpu_runtime/cuda_runtime_layer.h"

namespace zuro::cuda_cpu {

// Re-reads the ZURO_CUDA_CPU_* variables (see cuda_runtime_layer.h). The pending injected
// failures become those of ZURO_CUDA_CPU_FAIL (none when it is unset); live allocations and
// streams stay.
void reload_device_configuration();

// From now on, the k-th call (k >= 1) of the runtime function `function` (its name, e.g.
// "cudaMalloc") answers `error` and does nothing else. Each injection fires once; several can
// be pending, also for one function (two landing on the same call: the one injected first
// fires there, the other on the next call). Returns false, and injects nothing, for a name
// the layer does not have, k < 1 or error cudaSuccess.
bool inject_failure(const char* function, int k, cudaError_t error);
void clear_injected_failures();
std::size_t pending_injected_failures();

// Device allocations (plain and stream-ordered) that are live now, on all devices.
std::size_t live_device_allocation_count();

}  // namespace zuro::cuda_cpu
