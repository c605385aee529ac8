// The MSM kernels of the backend over G1. The MSM of a nonce is the sum over its 16384 scalars
// of scalar_i·L_i; scalars are cut into 23 unsigned windows of 11 bits, and a window sum is a
// plain sum of entries of the table of multiples (entry 2048·b + k = k·L_b, (0, 0) for
// infinity), so no buckets are needed.
//
// msm_prepare: one thread per scalar t < count; the digit of window j lands at j·count + t.
// msm_multi: grid (23, n), one block per (window j, nonce p) with a power-of-two thread count
//   and one xyzz_t of dynamic shared memory per thread; writes results[p][j] only. The digits
//   of nonce p, window j start at (n·j + p)·16384.
// msm_init: one thread per base t < count; out[2048·t + k] = k·bases[start + t], k < 2048.
#pragma once

#include "gpu/kernels/fr_t.h"
#include "gpu/kernels/point_types.h"

inline constexpr unsigned kMsmWindowBits = 11;
inline constexpr unsigned kMsmWindows = 23;
inline constexpr unsigned kMsmMultiples = 1u << kMsmWindowBits;
inline constexpr unsigned kMsmScalarsPerNonce = 16384;

__global__ void msm_prepare(const fr_t* scalars, uint16_t* digits, uint64_t count);
__global__ void msm_multi(const affine_t* table, const uint16_t* digits, xyzz_t (*results)[23]);
__global__ void msm_init(const affine_inf_t* bases, xyzz_t* out, uint64_t stride, uint64_t start, uint64_t count);
