// The reciprocal of a base-field element in Montgomery form, in constant time.
#pragma once

#include <cstdint>

#include "gpu/host/host_point_layouts.h"

namespace zuro::gpu {

// out = numerator / in in Montgomery form (0 for in = 0); returns out. Only numerator 1 is
// supported: any other value aborts the process. out may be in.
host_fp_t* fp_inverse_ct(host_fp_t* out, uint32_t numerator, const host_fp_t* in);

}  // namespace zuro::gpu
