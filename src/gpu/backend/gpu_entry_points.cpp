// gpu_init and gpu_update_epoch; gpu_prove_batch has its own source beside the batch pipeline.
#include "gpu/backend/gpu_entry_points.h"

#include "gpu/backend/gpu_context_holder.h"
#include "gpu/backend/gpu_result_answer.h"
#include "gpu/backend/setup_failure.h"

using zuro::gpu::answer_current_exception;
using zuro::gpu::gpu_context_holder;
using zuro::gpu::set_gpu_result;

namespace {

GpuResult* init_context(GpuResult* out, uint64_t gpu, uint64_t parallel, uint64_t batch, const void* fft_roots,
                        uint64_t n_roots, const void* bases, uint64_t n_bases, uint64_t stride) {
  try {
    if (!gpu_context_holder().ok()) return set_gpu_result(out, cudaErrorMemoryAllocation);
    return gpu_context_holder().ctx->init(out, gpu, parallel, batch, static_cast<const fr_t*>(fft_roots), n_roots,
                                          bases, n_bases, stride);
  } catch (...) {
    return answer_current_exception(out);
  }
}

}  // namespace

extern "C" GpuResult* gpu_init(GpuResult* out, uint64_t gpu, uint64_t parallel, uint64_t batch, const void* fft_roots,
                               uint64_t n_roots, const void* bases, uint64_t n_bases, uint64_t stride) {
  init_context(out, gpu, parallel, batch, fft_roots, n_roots, bases, n_bases, stride);
  // Kept so that the miner can show why the set-up failed (see listing/gpu_setup_status.h).
  try {
    zuro::gpu::note_setup_result(*out);
  } catch (...) {
  }
  return out;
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
