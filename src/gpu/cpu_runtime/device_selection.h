// The current device of the calling host thread.
#pragma once

#include "gpu/cpu_runtime/cuda_runtime_layer.h"

namespace zuro::cuda_cpu {

// The calling thread's current device (0 until it sets one): cudaErrorNoDevice when there is no
// device at all, cudaErrorInvalidDevice when a reconfiguration left it beyond the count.
cudaError_t current_device(int* device);

}  // namespace zuro::cuda_cpu
