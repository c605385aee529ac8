#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/xyzz_arith.h"

#ifndef __CUDACC__
#include "gpu/kernels/kernel_points_lanes8.h"
#endif

namespace {

// The multiples of one base by repeated mixed addition: k = 1 takes the branch for an
// accumulator at infinity, k = 2 the doubling branch, every later one the general branch (for
// a base of order above 2048).
__device__ __forceinline__ void multiples_of(const affine_inf_t& base, xyzz_t* multiples) {
  xyzz_t acc;
  acc.X = fp_t::zero();
  acc.Y = fp_t::zero();
  xyzz_set_infinity(acc);
  for (unsigned k = 0; k < kMsmMultiples; ++k) {
    multiples[k] = acc;
    xyzz_add_mixed(acc, base);
  }
}

}  // namespace

#if !defined(__CUDACC__) && defined(ZURO_FIELD_FQ_LANES8)
namespace zuro::msm_init_host {
namespace {

namespace lanes = fq_lanes8;
using namespace xyzz_lanes8;

// A coordinate below q, which the lanes' products require of their inputs.
bool reduced(const fp_t& a) {
  const auto& w = host(a)->limbs;
  const auto& q = kFqModulus.limbs;
  for (int i = 5; i >= 0; --i) {
    if (w[i] != q[i]) return w[i] < q[i];
  }
  return false;
}

// multiples_of for eight bases, one per lane, all at the same step; lanes whose base is flagged
// infinity keep their accumulator. The doubling at k = 2 meets equal x in every lane (later only
// a base of small order does): those lanes are redone by xyzz_add_mixed itself, so every lane
// writes the bytes of the per-thread loop. Flattened so that the step's products are inlined
// into the loop rather than left as calls.
[[gnu::flatten]] void multiples_of8(const affine_inf_t* bases, xyzz_t* out) {
  const Fq *xp[8], *yp[8];
  const affine_inf_t* entry[8];
  __mmask8 keep = 0;
  for (int l = 0; l < 8; ++l) {
    entry[l] = &bases[l];
    xp[l] = host(bases[l].x);
    yp[l] = host(bases[l].y);
    if (bases[l].flags & 1u) keep |= static_cast<__mmask8>(1u << l);
  }
  const lanes::Fq8 x = lanes::load(xp);
  const lanes::Fq8 y = lanes::load(yp);
  const Xyzz8 base = from_affine(x, y);
  const lanes::Fq8 zero = lanes::broadcast(*host(fp_t::zero()));
  Xyzz8 acc{zero, zero, zero, zero};
  xyzz_t* row[8];
  for (int l = 0; l < 8; ++l) row[l] = out + uint64_t{static_cast<unsigned>(l)} * kMsmMultiples;
  for (unsigned k = 0;; ++k) {
    store_points(row, acc);
    if (k + 1 == kMsmMultiples) break;
    for (int l = 0; l < 8; ++l) ++row[l];
    const Step step = mixed_step(acc, x, y, keep);
    xyzz_t sums[8];
    if (step.same_x != 0) add_same_x(acc, step.same_x, entry, sums);
    take_step(acc, step, base);
    if (step.same_x != 0) take_same_x(acc, step.same_x, sums);
  }
}

}  // namespace
}  // namespace zuro::msm_init_host
#endif

// Threads are independent; the CPU layer runs the threads of a block in groups of eight on the
// field lanes, the group's first thread doing the work of all eight.
__global__ void msm_init(const affine_inf_t* bases, xyzz_t* out, uint64_t /*stride*/, uint64_t start, uint64_t count) {
  const uint32_t t = blockIdx.x * blockDim.x + threadIdx.x;
  if (t >= count) return;
#if !defined(__CUDACC__) && defined(ZURO_FIELD_FQ_LANES8)
  if (threadIdx.x % 8 != 0) return;
  uint64_t group = blockDim.x - threadIdx.x;
  if (group > count - t) group = count - t;
  if (group > 8) group = 8;
  const affine_inf_t* first = bases + start + t;
  bool lanes_fit = group == 8;
  for (uint64_t l = 0; lanes_fit && l < 8; ++l) {
    lanes_fit = zuro::msm_init_host::reduced(first[l].x) && zuro::msm_init_host::reduced(first[l].y);
  }
  if (lanes_fit) {
    zuro::msm_init_host::multiples_of8(first, out + uint64_t{t} * kMsmMultiples);
    return;
  }
  for (uint64_t l = 0; l < group; ++l) multiples_of(first[l], out + (uint64_t{t} + l) * kMsmMultiples);
#else
  // The stride argument is the caller's and is not needed here.
  multiples_of(bases[start + t], out + uint64_t{t} * kMsmMultiples);
#endif
}
ZURO_CPU_KERNEL(msm_init, per_thread);
