// A failed CUDA call inside the backend. The entry points catch it and answer its code and
// text as a `GpuResult`; nothing else lets it escape.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "gpu/backend/cuda_calls.h"
#include "gpu/cuda_api.h"

namespace zuro::gpu {

class cuda_error : public std::runtime_error {
 public:
  cuda_error(int32_t error_code, const std::string& text) : std::runtime_error(text), code(error_code) {}
  int32_t code;
};

// "<call>@<line> failed: <runtime's text for err>".
std::string format_cuda_failure(const char* call, int line, cudaError_t err);

// Raises the failure of `call` unless `err` is cudaSuccess.
inline void check_cuda(cudaError_t err, const CudaCall& call) {
  if (err != cudaSuccess) throw cuda_error(static_cast<int32_t>(err), format_cuda_failure(call.text, call.line, err));
}

}  // namespace zuro::gpu
