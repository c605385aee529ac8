#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/xyzz_arith.h"

// Multiples by repeated mixed addition: k = 1 takes the branch for an accumulator at
// infinity, k = 2 the doubling branch, every later one the general branch (for a base of
// order above 2048). The stride argument is the caller's and is not needed here.
__global__ void msm_init(const affine_inf_t* bases, xyzz_t* out, uint64_t /*stride*/, uint64_t start, uint64_t count) {
  const uint32_t t = blockIdx.x * blockDim.x + threadIdx.x;
  if (t >= count) return;
  const affine_inf_t base = bases[start + t];
  xyzz_t* multiples = out + uint64_t{t} * kMsmMultiples;
  xyzz_t acc;
  acc.X = fp_t::zero();
  acc.Y = fp_t::zero();
  xyzz_set_infinity(acc);
  for (unsigned k = 0; k < kMsmMultiples; ++k) {
    multiples[k] = acc;
    xyzz_add_mixed(acc, base);
  }
}
ZURO_CPU_KERNEL(msm_init, per_thread);
