// The GPU backend's entry points, with C linkage. Each fills `*out` and returns `out`; no
// exception leaves them. `fft_roots` are `Fr` values (the bytes of `fr_t`), `bases` 16384
// `G1Affine` records `stride` bytes apart, `out_points` room for n `G1Projective`.
#pragma once

#include <stdint.h>

#include "gpu/backend/gpu_result.h"

#ifdef __cplusplus
extern "C" {
#endif

GpuResult* gpu_init(GpuResult* out, uint64_t gpu, uint64_t parallel, uint64_t batch, const void* fft_roots,
                    uint64_t n_roots, const void* bases, uint64_t n_bases, uint64_t stride);
GpuResult* gpu_update_epoch(GpuResult* out, const void* epoch_evaluations, uint64_t epoch_evaluations_len);
GpuResult* gpu_prove_batch(GpuResult* out, uint64_t thread_index, uint64_t n, void* out_points, const uint8_t* seeds);

#ifdef __cplusplus
}
#endif
