// Kernel launches: checked as the runtime checks them, then run block by block on the CPU
// pool before the call returns. Also the occupancy query that picks launch sizes.
#include "gpu/cpu_runtime/call_outcome.h"
#include "gpu/cpu_runtime/device_configuration.h"
#include "gpu/cpu_runtime/device_selection.h"
#include "gpu/cpu_runtime/kernel_registry.h"
#include "gpu/cpu_runtime/streams.h"

namespace zuro::cuda_cpu {
namespace {

bool valid_configuration(dim3 grid, dim3 block, size_t shared_bytes) {
  if (grid.x == 0 || grid.y == 0 || grid.z == 0 || block.x == 0 || block.y == 0 || block.z == 0) return false;
  const unsigned long long threads = 1ULL * block.x * block.y * block.z;
  if (block.x > kMaxThreadsPerBlock || block.y > kMaxThreadsPerBlock || block.z > kMaxBlockDimZ ||
      threads > kMaxThreadsPerBlock)
    return false;
  if (grid.x > static_cast<unsigned>(kMaxGridDimX) || grid.y > kMaxGridDimYZ || grid.z > kMaxGridDimYZ) return false;
  return shared_bytes <= kSharedMemoryPerBlock;
}

cudaError_t launch(const void* func, dim3 grid, dim3 block, void** args, size_t shared_bytes, cudaStream_t stream) {
  int device = 0;
  if (const cudaError_t e = current_device(&device); e != cudaSuccess) return e;
  // A created stream belongs to the device that was current when it was made.
  int stream_device = device;
  if (const cudaError_t e = check_stream(stream, &stream_device); e != cudaSuccess) return e;
  if (stream_device != device) return cudaErrorInvalidResourceHandle;
  if (!valid_configuration(grid, block, shared_bytes)) return cudaErrorInvalidConfiguration;
  const KernelEntry* kernel = find_kernel(func);
  if (kernel == nullptr) return cudaErrorInvalidDeviceFunction;
  run_grid(*kernel, grid, block, args, shared_bytes);
  return cudaSuccess;
}

}  // namespace

cudaError_t occupancy_max_potential_block_size(int* minGridSize, int* blockSize, const void* func,
                                               size_t dynamicSMemSize, int blockSizeLimit) {
  (void)dynamicSMemSize;  // every block size fits the per-block shared memory alike here
  return answer_call("cudaOccupancyMaxPotentialBlockSize", [&] {
    int device = 0;
    if (const cudaError_t e = current_device(&device); e != cudaSuccess) return e;
    if (minGridSize == nullptr || blockSize == nullptr) return cudaErrorInvalidValue;
    if (find_kernel(func) == nullptr) return cudaErrorInvalidDeviceFunction;
    int size = blockSizeLimit > 0 && blockSizeLimit < kMaxThreadsPerBlock ? blockSizeLimit : kMaxThreadsPerBlock;
    if (size >= 32) size -= size % 32;  // whole warps
    *blockSize = size;
    *minGridSize = device_configuration()->properties.multiProcessorCount * (kMaxThreadsPerMultiprocessor / size);
    return cudaSuccess;
  });
}

}  // namespace zuro::cuda_cpu

cudaError_t cudaLaunchKernel(const void* func, dim3 grid, dim3 block, void** args, size_t sharedMem,
                             cudaStream_t stream) {
  return zuro::cuda_cpu::answer_call(
      "cudaLaunchKernel", [&] { return zuro::cuda_cpu::launch(func, grid, block, args, sharedMem, stream); });
}
