#include "gpu/backend/gpu_result_answer.h"

#include <string.h>

#include <exception>
#include <new>

#include "gpu/backend/cuda_error.h"

namespace zuro::gpu {

GpuResult* set_gpu_result(GpuResult* out, int32_t code, const char* message) {
  out->code = code;
  out->message = message != nullptr ? strdup(message) : nullptr;
  return out;
}

GpuResult* answer_current_exception(GpuResult* out) noexcept {
  try {
    throw;
  } catch (const cuda_error& e) {
    return set_gpu_result(out, e.code, e.what());
  } catch (const std::bad_alloc&) {
    return set_gpu_result(out, cudaErrorMemoryAllocation, "host memory allocation failed");
  } catch (const std::exception& e) {
    return set_gpu_result(out, cudaErrorUnknown, e.what());
  } catch (...) {
    return set_gpu_result(out, cudaErrorUnknown, "unknown failure");
  }
}

}  // namespace zuro::gpu
