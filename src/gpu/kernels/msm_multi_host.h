// The CPU layer's own route through msm_multi's first phase, where every thread of a block
// sums its share of the table entries: on the CPU, eight threads' sums advance together on
// the vector lanes of the base field, with the same formulas as xyzz_add_mixed and so the
// same bytes. Host only; the device runs the per-thread loop of the kernel.
#pragma once

#ifdef __CUDACC__
#error "host-only header"
#endif

#include <cstdint>

#include "gpu/kernels/point_types.h"

namespace zuro::msm_multi_host {

// row[tau] for every tau < threads: the sum, from the point at infinity, of the entries
// table[2048·i + window[i]] over i = tau, tau + threads, ... below 16384, digit 0 adding
// nothing. The per-thread loop of the kernel, one thread after the other.
void thread_sums_scalar(const affine_t* table, const uint16_t* window, uint32_t threads, xyzz_t* row);

// The same values, eight threads at a time on the field lanes where the target has them; the
// threads short of a group of eight, and every thread elsewhere, take the scalar loop.
void thread_sums(const affine_t* table, const uint16_t* window, uint32_t threads, xyzz_t* row);

}  // namespace zuro::msm_multi_host
