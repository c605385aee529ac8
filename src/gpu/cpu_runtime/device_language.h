// The CUDA C++ language extensions that the kernels use, for compiling them as ordinary C++
// against the CPU layer. A kernel (`__global__`) becomes a plain function; the launch sets the
// calling CPU thread's block and thread coordinates before it calls the function (see
// kernel_registry.h). Under nvcc this header is not used: the compiler supplies all of it.
#pragma once

#include <cstdint>

#ifdef __CUDACC__
#error "device_language.h is the CPU stand-in for the CUDA language; nvcc builds use the real one"
#endif

#define __global__
#define __device__
#define __host__
#define __constant__
#define __shared__
#define __forceinline__ inline __attribute__((always_inline))
#define __launch_bounds__(...)

struct uint3 {
  unsigned int x, y, z;
};

struct dim3 {
  unsigned int x, y, z;
  constexpr dim3(unsigned int vx = 1, unsigned int vy = 1, unsigned int vz = 1) : x(vx), y(vy), z(vz) {}
};

// The built-in coordinates of the device thread that the calling CPU thread is running. They
// are variables, not macros, so host code may still use these names for its own things.
inline thread_local uint3 threadIdx{0, 0, 0};
inline thread_local uint3 blockIdx{0, 0, 0};
inline thread_local dim3 blockDim{1, 1, 1};
inline thread_local dim3 gridDim{1, 1, 1};

namespace zuro::cuda_cpu {

// The dynamic shared memory of the block that the calling CPU thread is running.
inline thread_local unsigned char* block_shared_memory = nullptr;

// Blocks run whole on one CPU thread, so a barrier between the phases of a phase-style
// kernel (each phase a loop over the block's threads) has nothing left to wait for.
inline void syncthreads() {}

}  // namespace zuro::cuda_cpu

#define __syncthreads() ::zuro::cuda_cpu::syncthreads()
