// gpu_prove_batch, apart from the other entry points so that a program that never runs a
// batch does not need the batch pipeline.
#include "gpu/backend/gpu_context_holder.h"
#include "gpu/backend/gpu_entry_points.h"
#include "gpu/backend/gpu_result_answer.h"

extern "C" GpuResult* gpu_prove_batch(GpuResult* out, uint64_t thread_index, uint64_t n, void* out_points,
                                      const uint8_t* seeds) {
  using namespace zuro::gpu;
  try {
    if (!gpu_context_holder().ok()) return set_gpu_result(out, cudaErrorMemoryAllocation);
    return gpu_context_holder().ctx->run_batch(out, thread_index, n, out_points, seeds);
  } catch (...) {
    return answer_current_exception(out);
  }
}
