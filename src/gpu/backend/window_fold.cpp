#include "gpu/backend/window_fold.h"

#include "gpu/host/host_points.h"

namespace zuro::gpu {

void fold_window_sums(const host_xyzz_t* sums, host_jacobian_t* out) {
  host_jacobian_t acc{};  // X = Y = Z = 0: infinity, with no leftover coordinates to carry along
  host_jacobian_t term;
  for (unsigned j = kFoldWindows - 1; j >= 1; --j) {
    jacobian_add(&acc, xyzz_to_jacobian(&sums[j], &term));
    for (unsigned b = 0; b < kFoldWindowBits; ++b) jacobian_double(&acc, &acc);
  }
  jacobian_add(&acc, xyzz_to_jacobian(&sums[0], &term));
  *out = acc;
}

}  // namespace zuro::gpu
