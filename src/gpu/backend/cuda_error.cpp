#include "gpu/backend/cuda_error.h"

#include <cstdio>

namespace zuro::gpu {

std::string format_cuda_failure(const char* call, int line, cudaError_t err) {
  const char* reason = cudaGetErrorString(err);
  const int length = std::snprintf(nullptr, 0, "%s@%d failed: %s", call, line, reason);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  std::snprintf(text.data(), text.size() + 1, "%s@%d failed: %s", call, line, reason);
  return text;
}

}  // namespace zuro::gpu
