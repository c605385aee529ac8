// Page-locked host memory. Here it is ordinary host memory, registered so that copies can
// check ranges in it and cudaFreeHost can refuse what it did not hand out; it does not count
// against the device.
#include "gpu/cpu_runtime/call_outcome.h"
#include "gpu/cpu_runtime/device_selection.h"
#include "gpu/cpu_runtime/memory_registry.h"

namespace zuro::cuda_cpu {
namespace {

cudaError_t allocate_pinned(void** ptr, size_t size, unsigned int flags) {
  int device = 0;
  if (const cudaError_t e = current_device(&device); e != cudaSuccess) return e;
  constexpr unsigned known = cudaHostAllocPortable | cudaHostAllocMapped | cudaHostAllocWriteCombined;
  if (ptr == nullptr || (flags & ~known) != 0) return cudaErrorInvalidValue;
  if (size == 0) {
    *ptr = nullptr;
    return cudaSuccess;
  }
  return allocate_registered(MemoryKind::pinned, device, size, 0, ptr);
}

}  // namespace

cudaError_t malloc_host_typed(void** ptr, size_t size, unsigned int flags) {
  return answer_call("cudaMallocHost", [&] { return allocate_pinned(ptr, size, flags); });
}

}  // namespace zuro::cuda_cpu

using zuro::cuda_cpu::answer_call;

cudaError_t cudaHostAlloc(void** pHost, size_t size, unsigned int flags) {
  return answer_call("cudaHostAlloc", [&] { return zuro::cuda_cpu::allocate_pinned(pHost, size, flags); });
}

cudaError_t cudaMallocHost(void** ptr, size_t size) { return zuro::cuda_cpu::malloc_host_typed(ptr, size, 0); }

cudaError_t cudaFreeHost(void* ptr) {
  return answer_call("cudaFreeHost", [&] {
    int device = 0;
    if (const cudaError_t e = zuro::cuda_cpu::current_device(&device); e != cudaSuccess) return e;
    if (ptr == nullptr) return cudaSuccess;
    return zuro::cuda_cpu::release_registered(zuro::cuda_cpu::MemoryKind::pinned, ptr);
  });
}
