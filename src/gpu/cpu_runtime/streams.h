// Stream handles. Work given to a stream runs at once on the calling thread, so a stream is
// only a handle to check: created streams until they are destroyed, and the default streams
// (0, cudaStreamLegacy, cudaStreamPerThread) always.
#pragma once

#include "gpu/cpu_runtime/cuda_runtime_layer.h"

namespace zuro::cuda_cpu {

// cudaSuccess for a usable handle, with the device a created stream belongs to in `*device`
// (left as it is for a default stream); cudaErrorInvalidResourceHandle otherwise.
cudaError_t check_stream(cudaStream_t stream, int* device = nullptr);

}  // namespace zuro::cuda_cpu
