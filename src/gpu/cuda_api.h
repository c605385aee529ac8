// The CUDA runtime as the backend sources see it. A real-device build (nvcc, or a host source
// of the nvcc target, which defines ZURO_REAL_CUDA) gets the installed toolkit's runtime; every
// other build gets the CPU layer, which declares the same names with the same meaning.
#pragma once

#if defined(__CUDACC__) || defined(ZURO_REAL_CUDA)
#include <cuda_runtime.h>
#else
#include "gpu/cpu_runtime/cuda_runtime_layer.h"
#endif
