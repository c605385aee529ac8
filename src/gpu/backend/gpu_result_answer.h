// Filling a `GpuResult`: a plain answer, or the answer for the exception being handled. The
// entry points and the context's operations use these so that no exception leaves the backend.
#pragma once

#include <cstdint>

#include "gpu/backend/gpu_result.h"

namespace zuro::gpu {

// {code, a heap copy of `message` (null stays null)}; returns out. A copy that cannot be made
// leaves the message null rather than failing the answer.
GpuResult* set_gpu_result(GpuResult* out, int32_t code, const char* message = nullptr);

// Answers the exception currently being handled, from inside a catch block: a cuda_error as
// {its code, its text}, a host allocation failure as {cudaErrorMemoryAllocation, text}, any
// other exception as {cudaErrorUnknown, its text}.
GpuResult* answer_current_exception(GpuResult* out) noexcept;

}  // namespace zuro::gpu
