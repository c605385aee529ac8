// How every runtime function of the layer answers: a pending injected failure is answered in
// place of the call, and a failure is kept as the calling thread's last error.
#pragma once

#include "gpu/cpu_runtime/cuda_runtime_layer.h"

namespace zuro::cuda_cpu {

// The error injected for this call of `function`, or cudaSuccess when none fires.
cudaError_t take_injected_failure(const char* function);

// Keeps a failure as the calling thread's last error; returns `result`.
cudaError_t note_result(cudaError_t result);

template <class Body>
cudaError_t answer_call(const char* function, Body&& body) {
  const cudaError_t injected = take_injected_failure(function);
  return note_result(injected != cudaSuccess ? injected : body());
}

}  // namespace zuro::cuda_cpu
