#include "gpu/backend/setup_failure.h"

#include <mutex>

#include "gpu/cuda_api.h"

namespace zuro::gpu {
namespace {

struct SetupFailure {
  std::mutex mutex;
  std::string text;
};

SetupFailure& setup_failure() {
  static SetupFailure failure;
  return failure;
}

}  // namespace

void note_setup_result(const GpuResult& result) {
  std::string text;
  if (result.code != 0) {
    const char* shown = result.message;
    if (shown == nullptr) shown = cudaGetErrorString(static_cast<cudaError_t>(result.code));
    text = shown != nullptr ? shown : "unknown error";
  }
  SetupFailure& failure = setup_failure();
  std::lock_guard<std::mutex> lock(failure.mutex);
  failure.text = std::move(text);
}

std::string last_setup_failure() {
  SetupFailure& failure = setup_failure();
  std::lock_guard<std::mutex> lock(failure.mutex);
  return failure.text;
}

}  // namespace zuro::gpu
