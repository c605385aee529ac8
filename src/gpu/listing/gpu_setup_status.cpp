#include "gpu/listing/gpu_setup_status.h"

#include <string>

#include "gpu/backend/setup_failure.h"
#include "gpu/cuda_api.h"
#include "gpu/listing/bounded_text.h"

namespace {

// The reason no device can be used, or "" when one is there.
std::string missing_gpu_reason() {
  int count = 0;
  const cudaError_t error = cudaGetDeviceCount(&count);
  if (error != cudaSuccess) {
    const char* text = cudaGetErrorString(error);
    return text != nullptr ? text : "unknown error";
  }
  return count > 0 ? std::string() : std::string("no CUDA device");
}

int32_t write_text(const std::string& text, char* out, int32_t length) {
  if (out == nullptr || length <= 0) return 0;
  out[0] = '\0';
  zuro::gpu::BoundedText bounded(out, length);
  bounded.print("%s", text.c_str());
  return bounded.position();
}

}  // namespace

extern "C" int32_t describe_missing_gpu(char* out, int32_t length) {
  try {
    return write_text(missing_gpu_reason(), out, length);
  } catch (...) {
    return write_text("", out, length);
  }
}

extern "C" int32_t describe_gpu_setup_failure(char* out, int32_t length) {
  try {
    std::string reason = zuro::gpu::last_setup_failure();
    if (!reason.empty()) {
      // Without a device the set-up's own answer ("invalid device ordinal") hides the cause.
      const std::string missing = missing_gpu_reason();
      if (!missing.empty()) reason = missing;
    }
    return write_text(reason, out, length);
  } catch (...) {
    return write_text("", out, length);
  }
}
