// The host end of a nonce's MSM: its 23 window sums, window j weighing 2^(11·j), folded into
// one Jacobian point.
#pragma once

#include "gpu/host/host_point_layouts.h"

namespace zuro::gpu {

inline constexpr unsigned kFoldWindows = 23;
inline constexpr unsigned kFoldWindowBits = 11;

// out = sum over j of 2^(11·j)·sums[j], by Horner's rule from window 22 down: add, then eleven
// doublings, and window 0 added last. The accumulator starts as the all-zero point at
// infinity, so nothing of what `out` held before is read. out may not overlap sums.
void fold_window_sums(const host_xyzz_t* sums, host_jacobian_t* out);

}  // namespace zuro::gpu
