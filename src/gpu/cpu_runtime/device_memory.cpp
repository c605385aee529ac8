// Device memory: plain and stream-ordered allocations (the latter done at once, like all
// stream work here), and the free/total report of the current device.
#include "gpu/cpu_runtime/call_outcome.h"
#include "gpu/cpu_runtime/device_configuration.h"
#include "gpu/cpu_runtime/device_selection.h"
#include "gpu/cpu_runtime/memory_registry.h"
#include "gpu/cpu_runtime/streams.h"

namespace zuro::cuda_cpu {
namespace {

cudaError_t allocate_device(void** ptr, size_t size) {
  int device = 0;
  if (const cudaError_t e = current_device(&device); e != cudaSuccess) return e;
  if (ptr == nullptr) return cudaErrorInvalidValue;
  if (size == 0) {
    *ptr = nullptr;
    return cudaSuccess;
  }
  return allocate_registered(MemoryKind::device, device, size, device_configuration()->properties.totalGlobalMem, ptr);
}

cudaError_t free_device(void* ptr) {
  int device = 0;
  if (const cudaError_t e = current_device(&device); e != cudaSuccess) return e;
  if (ptr == nullptr) return cudaSuccess;
  return release_registered(MemoryKind::device, ptr);
}

}  // namespace
}  // namespace zuro::cuda_cpu

using zuro::cuda_cpu::answer_call;

cudaError_t cudaMalloc(void** devPtr, size_t size) {
  return answer_call("cudaMalloc", [&] { return zuro::cuda_cpu::allocate_device(devPtr, size); });
}

cudaError_t cudaFree(void* devPtr) {
  return answer_call("cudaFree", [&] { return zuro::cuda_cpu::free_device(devPtr); });
}

cudaError_t cudaMallocAsync(void** devPtr, size_t size, cudaStream_t hStream) {
  return answer_call("cudaMallocAsync", [&] {
    if (const cudaError_t e = zuro::cuda_cpu::check_stream(hStream); e != cudaSuccess) return e;
    return zuro::cuda_cpu::allocate_device(devPtr, size);
  });
}

cudaError_t cudaFreeAsync(void* devPtr, cudaStream_t hStream) {
  return answer_call("cudaFreeAsync", [&] {
    if (const cudaError_t e = zuro::cuda_cpu::check_stream(hStream); e != cudaSuccess) return e;
    return zuro::cuda_cpu::free_device(devPtr);
  });
}

cudaError_t cudaMemGetInfo(size_t* free, size_t* total) {
  return answer_call("cudaMemGetInfo", [&] {
    int device = 0;
    if (const cudaError_t e = zuro::cuda_cpu::current_device(&device); e != cudaSuccess) return e;
    if (free == nullptr || total == nullptr) return cudaErrorInvalidValue;
    const size_t capacity = zuro::cuda_cpu::device_configuration()->properties.totalGlobalMem;
    const size_t used = zuro::cuda_cpu::device_bytes_in_use(device);
    *free = used < capacity ? capacity - used : 0;
    *total = capacity;
    return cudaSuccess;
  });
}
