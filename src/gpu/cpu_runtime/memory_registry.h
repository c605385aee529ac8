// Every live allocation of the layer, device and page-locked host memory alike, with what the
// copies need to know about an address: is it device memory, and does a range stay inside
// its allocation.
#pragma once

#include <cstddef>

#include "gpu/cpu_runtime/cuda_runtime_layer.h"

namespace zuro::cuda_cpu {

enum class MemoryKind { device, pinned };

// Reserves `size` bytes (> 0) of lazily backed memory and registers them. Device memory counts
// whole pages against `capacity` of device `device`: cudaErrorMemoryAllocation, and nothing
// reserved, when they do not fit or the system refuses.
cudaError_t allocate_registered(MemoryKind kind, int device, std::size_t size, std::size_t capacity, void** out);

// Unregisters and releases the allocation of this kind based at `base`; cudaErrorInvalidValue
// when there is none.
cudaError_t release_registered(MemoryKind kind, void* base);

// Whether [p, p + bytes) lies inside the requested size of one live device allocation.
bool inside_device_allocation(const void* p, std::size_t bytes);

// Whether `p` lies inside a live device allocation.
bool is_device_address(const void* p);

// False when [p, p + bytes) starts inside a live page-locked allocation and runs past it.
bool host_range_allowed(const void* p, std::size_t bytes);

// Bytes (whole pages) of device `device` in live allocations.
std::size_t device_bytes_in_use(int device);

}  // namespace zuro::cuda_cpu
