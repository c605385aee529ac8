// What every kernel source includes first: one source compiles with nvcc for the device and
// with the host compiler against the CPU layer. The few constructs that differ between the
// two are the macros below.
//
// ZURO_CONSTANT declares a table that lives in the device's constant memory (a constexpr
// table on the CPU). ZURO_FOR_EACH_BLOCK_THREAD(t) opens one phase of a phase-style kernel: on
// the device it runs once, as the calling thread; on the CPU it loops over all threads of the
// block, which together with the barriers between phases gives the device's results exactly.
// ZURO_DYNAMIC_SHARED(T, name) names the block's dynamic shared memory as an array of T.
// ZURO_CPU_KERNEL registers a kernel with the CPU layer and is empty under nvcc.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef __CUDACC__

#include <cuda_runtime.h>

#define ZURO_CONSTANT __device__ __constant__ const
#define ZURO_FOR_EACH_BLOCK_THREAD(t) \
  for (unsigned t = threadIdx.x, zuro_once_##t = 1; zuro_once_##t != 0; zuro_once_##t = 0)
#define ZURO_DYNAMIC_SHARED(T, name)                                   \
  extern __shared__ __align__(16) unsigned char zuro_dynamic_shared[]; \
  T* name = reinterpret_cast<T*>(zuro_dynamic_shared)
#define ZURO_CPU_KERNEL(kernel, shape)

#else

#include "gpu/cpu_runtime/kernel_registry.h"

#define ZURO_CONSTANT inline constexpr
#define ZURO_FOR_EACH_BLOCK_THREAD(t) for (unsigned t = 0; t < blockDim.x; ++t)
#define ZURO_DYNAMIC_SHARED(T, name) T* name = reinterpret_cast<T*>(::zuro::cuda_cpu::block_shared_memory)

#endif
