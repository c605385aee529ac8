// gpu_init and gpu_update_epoch; gpu_prove_batch has its own source beside the batch pipeline.
#include "gpu/backend/gpu_entry_points.h"

#include "gpu/backend/gpu_context_holder.h"
#include "gpu/backend/gpu_result_answer.h"
#include "gpu/gpu_preference.h"

// The driver's GPU-preference symbol lives in its own object file; referring to it here links
// it into every program that uses the entry points.
[[maybe_unused]] static const int32_t* const keep_gpu_preference_linked = &NvOptimusEnablementCuda;

using zuro::gpu::answer_current_exception;
using zuro::gpu::gpu_context_holder;
using zuro::gpu::set_gpu_result;

extern "C" GpuResult* gpu_init(GpuResult* out, uint64_t gpu, uint64_t parallel, uint64_t batch, const void* fft_roots,
                               uint64_t n_roots, const void* bases, uint64_t n_bases, uint64_t stride) {
  try {
    if (!gpu_context_holder().ok()) return set_gpu_result(out, cudaErrorMemoryAllocation);
    return gpu_context_holder().ctx->init(out, gpu, parallel, batch, static_cast<const fr_t*>(fft_roots), n_roots,
                                          bases, n_bases, stride);
  } catch (...) {
    return answer_current_exception(out);
  }
}

extern "C" GpuResult* gpu_update_epoch(GpuResult* out, const void* epoch_evaluations, uint64_t epoch_evaluations_len) {
  try {
    if (!gpu_context_holder().ok()) return set_gpu_result(out, cudaErrorMemoryAllocation);
    return gpu_context_holder().ctx->update_epoch(out, static_cast<const fr_t*>(epoch_evaluations),
                                                  epoch_evaluations_len);
  } catch (...) {
    return answer_current_exception(out);
  }
}
