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

namespace zuro::cuda_cpu {

// What a CPU thread sees of the launch while it runs one block of a kernel.
struct ThreadContext {
  uint3 thread_idx{0, 0, 0};
  uint3 block_idx{0, 0, 0};
  dim3 block_dim{1, 1, 1};
  dim3 grid_dim{1, 1, 1};
  unsigned char* shared_memory = nullptr;  // the block's dynamic shared memory
};

ThreadContext& current_thread_context();

// Blocks run whole on one CPU thread, so a barrier between the phases of a phase-style
// kernel (each phase a loop over the block's threads) has nothing left to wait for.
inline void syncthreads() {}

}  // namespace zuro::cuda_cpu

#define threadIdx (::zuro::cuda_cpu::current_thread_context().thread_idx)
#define blockIdx (::zuro::cuda_cpu::current_thread_context().block_idx)
#define blockDim (::zuro::cuda_cpu::current_thread_context().block_dim)
#define gridDim (::zuro::cuda_cpu::current_thread_context().grid_dim)
#define __syncthreads() ::zuro::cuda_cpu::syncthreads()
