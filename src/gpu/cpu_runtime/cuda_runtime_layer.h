// The CPU layer in place of the CUDA runtime: the runtime's types, constants and functions,
// under the runtime's own names and numbers, so that one backend source compiles against
// either. Include it through gpu/cuda_api.h.
//
// What the layer does instead of a GPU:
// - Device memory is host memory reserved lazily (an untouched page costs nothing). Every live
//   allocation is registered; a copy or memset whose device range is not inside one live
//   device allocation (as requested, before any rounding) answers cudaErrorInvalidValue, and
//   so does freeing a pointer that is not a live allocation's base. A host range that starts
//   in a page-locked allocation must end inside it too.
// - The emulated device's memory is capped at its total memory (allocations count in whole
//   pages); cudaMemGetInfo reports what is left. Page-locked host memory does not count.
// - Streams: every operation on a stream runs to completion on the calling thread before the
//   call returns, so work on a stream is always done in order and synchronising only checks
//   the handle. Kernel launches run their blocks in parallel on the CPU thread pool.
// - Launches are validated as the runtime does: configuration (cudaErrorInvalidConfiguration),
//   registered kernel (cudaErrorInvalidDeviceFunction), stream (cudaErrorInvalidResourceHandle).
// - The current device is per host thread (default 0).
//
// The emulated devices are configured by environment variables, read at the first call and
// again by zuro::cuda_cpu::reload_device_configuration() (layer_control.h). A value that is
// not a number or out of range is ignored and the default kept:
//   ZURO_CUDA_CPU_DEVICE_COUNT         number of devices, 0..64 (default 1; 0: no device, every
//                                      device call answers cudaErrorNoDevice)
//   ZURO_CUDA_CPU_DEVICE_NAME          name, at most 255 bytes kept (default "Zuro CPU layer")
//   ZURO_CUDA_CPU_COMPUTE_CAPABILITY   "major.minor", major 1..99, minor 0..9 (default "7.5")
//   ZURO_CUDA_CPU_TOTAL_MEMORY         bytes per device, 1..2^48 (default: physical memory)
//   ZURO_CUDA_CPU_MULTIPROCESSORS      1..65536 (default: the processors this process may use)
//   ZURO_CUDA_CPU_DRIVER_VERSION       1000*major + 10*minor, 1..999999 (default 12020)
//   ZURO_CUDA_CPU_FAIL                 injected failures "name:k:error[,name:k:error...]": the
//                                      k-th call (k >= 1) of the named function answers the
//                                      error number; malformed entries are ignored
// Every device has the same properties except its uuid: the 12 ASCII bytes "zuro-cpu-dev"
// followed by the ordinal as a 32-bit big-endian number (device 0:
// 7a75726f-2d63-7075-2d64-657600000000).
#pragma once

#include <cstddef>

#include "gpu/cpu_runtime/device_language.h"

// A fixed underlying type, so that any number a caller casts in (an error code handed across
// an interface, a copy kind to be refused) is a valid value to hold and check.
enum cudaError : int {
  cudaSuccess = 0,
  cudaErrorInvalidValue = 1,
  cudaErrorMemoryAllocation = 2,
  cudaErrorInitializationError = 3,
  cudaErrorCudartUnloading = 4,
  cudaErrorInvalidConfiguration = 9,
  cudaErrorInvalidPitchValue = 12,
  cudaErrorInvalidHostPointer = 16,
  cudaErrorInvalidDevicePointer = 17,
  cudaErrorInvalidMemcpyDirection = 21,
  cudaErrorInsufficientDriver = 35,
  cudaErrorInvalidDeviceFunction = 98,
  cudaErrorNoDevice = 100,
  cudaErrorInvalidDevice = 101,
  cudaErrorNoKernelImageForDevice = 209,
  cudaErrorInvalidResourceHandle = 400,
  cudaErrorNotReady = 600,
  cudaErrorIllegalAddress = 700,
  cudaErrorLaunchOutOfResources = 701,
  cudaErrorLaunchTimeout = 702,
  cudaErrorLaunchFailure = 719,
  cudaErrorNotSupported = 801,
  cudaErrorUnknown = 999,
};
typedef enum cudaError cudaError_t;

enum cudaMemcpyKind : int {
  cudaMemcpyHostToHost = 0,
  cudaMemcpyHostToDevice = 1,
  cudaMemcpyDeviceToHost = 2,
  cudaMemcpyDeviceToDevice = 3,
  cudaMemcpyDefault = 4,
};

// Streams are opaque handles; the layer never dereferences one.
struct zuro_cuda_cpu_stream;
typedef zuro_cuda_cpu_stream* cudaStream_t;

// The distinguished handles, with the runtime's values.
#define cudaStreamLegacy ((cudaStream_t)0x1)
#define cudaStreamPerThread ((cudaStream_t)0x2)

#define cudaStreamDefault 0x00
#define cudaStreamNonBlocking 0x01

#define cudaDeviceScheduleAuto 0x00
#define cudaDeviceScheduleSpin 0x01
#define cudaDeviceScheduleYield 0x02
#define cudaDeviceScheduleBlockingSync 0x04
#define cudaDeviceMapHost 0x08
#define cudaDeviceLmemResizeToMax 0x10

#define cudaHostAllocDefault 0x00
#define cudaHostAllocPortable 0x01
#define cudaHostAllocMapped 0x02
#define cudaHostAllocWriteCombined 0x04

struct cudaUUID_t {
  char bytes[16];
};

// The properties the layer reports; the fields keep the runtime's names and meaning.
struct cudaDeviceProp {
  char name[256];
  cudaUUID_t uuid;
  size_t totalGlobalMem;
  size_t sharedMemPerBlock;
  int regsPerBlock;
  int warpSize;
  size_t memPitch;
  int maxThreadsPerBlock;
  int maxThreadsDim[3];
  int maxGridSize[3];
  int clockRate;
  size_t totalConstMem;
  int major;
  int minor;
  int multiProcessorCount;
  int concurrentKernels;
  int pciBusID;
  int pciDeviceID;
  int pciDomainID;
  int asyncEngineCount;
  int unifiedAddressing;
  int l2CacheSize;
  int maxThreadsPerMultiProcessor;
  size_t sharedMemPerMultiprocessor;
  int regsPerMultiprocessor;
  int managedMemory;
  size_t sharedMemPerBlockOptin;
  int maxBlocksPerMultiProcessor;
};

// Errors.
const char* cudaGetErrorString(cudaError_t error);
const char* cudaGetErrorName(cudaError_t error);
cudaError_t cudaGetLastError();
cudaError_t cudaPeekAtLastError();

// Devices.
cudaError_t cudaGetDeviceCount(int* count);
cudaError_t cudaGetDeviceProperties(cudaDeviceProp* prop, int device);
cudaError_t cudaDriverGetVersion(int* driverVersion);
cudaError_t cudaRuntimeGetVersion(int* runtimeVersion);
cudaError_t cudaSetDevice(int device);
cudaError_t cudaGetDevice(int* device);
cudaError_t cudaSetDeviceFlags(unsigned int flags);
cudaError_t cudaDeviceSynchronize();

// Memory.
cudaError_t cudaMemGetInfo(size_t* free, size_t* total);
cudaError_t cudaMalloc(void** devPtr, size_t size);
cudaError_t cudaFree(void* devPtr);
cudaError_t cudaMallocAsync(void** devPtr, size_t size, cudaStream_t hStream);
cudaError_t cudaFreeAsync(void* devPtr, cudaStream_t hStream);
cudaError_t cudaHostAlloc(void** pHost, size_t size, unsigned int flags);
cudaError_t cudaMallocHost(void** ptr, size_t size);
cudaError_t cudaFreeHost(void* ptr);

// Streams.
cudaError_t cudaStreamCreate(cudaStream_t* pStream);
cudaError_t cudaStreamCreateWithFlags(cudaStream_t* pStream, unsigned int flags);
cudaError_t cudaStreamDestroy(cudaStream_t stream);
cudaError_t cudaStreamSynchronize(cudaStream_t stream);

// Copies and fills.
cudaError_t cudaMemcpy(void* dst, const void* src, size_t count, cudaMemcpyKind kind);
cudaError_t cudaMemcpyAsync(void* dst, const void* src, size_t count, cudaMemcpyKind kind, cudaStream_t stream = 0);
cudaError_t cudaMemcpy2DAsync(void* dst, size_t dpitch, const void* src, size_t spitch, size_t width, size_t height,
                              cudaMemcpyKind kind, cudaStream_t stream = 0);
cudaError_t cudaMemset(void* devPtr, int value, size_t count);
cudaError_t cudaMemsetAsync(void* devPtr, int value, size_t count, cudaStream_t stream = 0);

// Launches.
cudaError_t cudaLaunchKernel(const void* func, dim3 grid, dim3 block, void** args, size_t sharedMem = 0,
                             cudaStream_t stream = 0);

namespace zuro::cuda_cpu {
// The typed helpers below call these under the names that failure injection counts.
cudaError_t malloc_host_typed(void** ptr, size_t size, unsigned int flags);
cudaError_t occupancy_max_potential_block_size(int* minGridSize, int* blockSize, const void* func,
                                               size_t dynamicSMemSize, int blockSizeLimit);
}  // namespace zuro::cuda_cpu

// The typed forms of the runtime's C++ interface.
template <class T>
cudaError_t cudaMalloc(T** devPtr, size_t size) {
  return cudaMalloc(reinterpret_cast<void**>(devPtr), size);
}

template <class T>
cudaError_t cudaMallocAsync(T** devPtr, size_t size, cudaStream_t hStream) {
  return cudaMallocAsync(reinterpret_cast<void**>(devPtr), size, hStream);
}

template <class T>
cudaError_t cudaHostAlloc(T** pHost, size_t size, unsigned int flags) {
  return cudaHostAlloc(reinterpret_cast<void**>(pHost), size, flags);
}

template <class T>
cudaError_t cudaMallocHost(T** ptr, size_t size, unsigned int flags = 0) {
  return zuro::cuda_cpu::malloc_host_typed(reinterpret_cast<void**>(ptr), size, flags);
}

template <class T>
cudaError_t cudaLaunchKernel(const T* func, dim3 grid, dim3 block, void** args, size_t sharedMem = 0,
                             cudaStream_t stream = 0) {
  return cudaLaunchKernel(reinterpret_cast<const void*>(func), grid, block, args, sharedMem, stream);
}

// The block size that fills the device best for `func`: the largest multiple of 32 up to the
// limit (1024 when the limit is 0), and the grid that fills every multiprocessor with it.
template <class T>
cudaError_t cudaOccupancyMaxPotentialBlockSize(int* minGridSize, int* blockSize, T func, size_t dynamicSMemSize = 0,
                                               int blockSizeLimit = 0) {
  return zuro::cuda_cpu::occupancy_max_potential_block_size(minGridSize, blockSize, reinterpret_cast<const void*>(func),
                                                            dynamicSMemSize, blockSizeLimit);
}
