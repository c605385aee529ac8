#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/xyzz_arith.h"

#ifndef __CUDACC__
#include "field/fq_lanes8.h"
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

// fp_t holds the bytes of Fq, so the lanes read and write the kernel's points in place.
const Fq* host(const fp_t& a) { return reinterpret_cast<const Fq*>(&a); }
Fq* host(fp_t& a) { return reinterpret_cast<Fq*>(&a); }

struct Xyzz8 {
  lanes::Fq8 X, Y, ZZZ, ZZ;
};

void store_points(xyzz_t* const p[8], const Xyzz8& v) {
  Fq *x[8], *y[8], *zzz[8], *zz[8];
  for (int l = 0; l < 8; ++l) {
    x[l] = host(p[l]->X);
    y[l] = host(p[l]->Y);
    zzz[l] = host(p[l]->ZZZ);
    zz[l] = host(p[l]->ZZ);
  }
  lanes::store(x, v.X);
  lanes::store(y, v.Y);
  lanes::store(zzz, v.ZZZ);
  lanes::store(zz, v.ZZ);
}

Xyzz8 load_points(const xyzz_t* const p[8]) {
  const Fq *x[8], *y[8], *zzz[8], *zz[8];
  for (int l = 0; l < 8; ++l) {
    x[l] = host(p[l]->X);
    y[l] = host(p[l]->Y);
    zzz[l] = host(p[l]->ZZZ);
    zz[l] = host(p[l]->ZZ);
  }
  return Xyzz8{lanes::load(x), lanes::load(y), lanes::load(zzz), lanes::load(zz)};
}

// A coordinate below q, which the lanes' products require of their inputs.
bool reduced(const fp_t& a) {
  const auto& w = host(a)->limbs;
  const auto& q = kFqModulus.limbs;
  for (int i = 5; i >= 0; --i) {
    if (w[i] != q[i]) return w[i] < q[i];
  }
  return false;
}

// multiples_of for eight bases, one per lane, all at the same step. A step is madd-2008-s as
// xyzz_add_mixed computes it; lanes whose base is flagged infinity keep their accumulator, lanes
// at infinity take the base, both by selects. A lane whose accumulator has the base's x (the
// doubling at k = 2 in every lane; later only for a base of small order) is redone by
// xyzz_add_mixed itself, so every lane writes the bytes of the per-thread loop.
void multiples_of8(const affine_inf_t* bases, xyzz_t* out) {
  const Fq *xp[8], *yp[8];
  __mmask8 keep = 0;
  for (int l = 0; l < 8; ++l) {
    xp[l] = host(bases[l].x);
    yp[l] = host(bases[l].y);
    if (bases[l].flags & 1u) keep |= static_cast<__mmask8>(1u << l);
  }
  const lanes::Fq8 x = lanes::load(xp);
  const lanes::Fq8 y = lanes::load(yp);
  const lanes::Fq8 zero = lanes::broadcast(*host(fp_t::zero()));
  const lanes::Fq8 one = lanes::broadcast(*host(fp_t::one()));
  Xyzz8 acc{zero, zero, zero, zero};
  xyzz_t* row[8];
  for (int l = 0; l < 8; ++l) row[l] = out + uint64_t{static_cast<unsigned>(l)} * kMsmMultiples;
  for (unsigned k = 0;; ++k) {
    store_points(row, acc);
    if (k + 1 == kMsmMultiples) break;
    for (int l = 0; l < 8; ++l) ++row[l];

    const __mmask8 at_infinity = lanes::is_zero(acc.ZZ) & lanes::is_zero(acc.ZZZ);
    const lanes::Fq8 D = lanes::sub(lanes::mul(x, acc.ZZ), acc.X);
    const lanes::Fq8 R = lanes::sub(lanes::mul(y, acc.ZZZ), acc.Y);
    const __mmask8 same_x = lanes::is_zero(D) & static_cast<__mmask8>(~(keep | at_infinity));
    const lanes::Fq8 PP = lanes::square(D);
    const lanes::Fq8 PPP = lanes::mul(D, PP);
    const lanes::Fq8 Q = lanes::mul(acc.X, PP);
    const lanes::Fq8 X3 = lanes::sub(lanes::sub(lanes::square(R), PPP), lanes::add(Q, Q));
    const lanes::Fq8 Y3 = lanes::sub(lanes::mul(R, lanes::sub(Q, X3)), lanes::mul(acc.Y, PPP));
    const lanes::Fq8 ZZ3 = lanes::mul(acc.ZZ, PP);
    const lanes::Fq8 ZZZ3 = lanes::mul(acc.ZZZ, PPP);

    Xyzz8 next;
    next.X = lanes::select(keep, lanes::select(at_infinity, X3, x), acc.X);
    next.Y = lanes::select(keep, lanes::select(at_infinity, Y3, y), acc.Y);
    next.ZZZ = lanes::select(keep, lanes::select(at_infinity, ZZZ3, one), acc.ZZZ);
    next.ZZ = lanes::select(keep, lanes::select(at_infinity, ZZ3, one), acc.ZZ);
    if (same_x != 0) {
      // The accumulators before the step are the entries just written.
      xyzz_t after[8];
      xyzz_t* a[8];
      const xyzz_t* ca[8];
      for (int l = 0; l < 8; ++l) ca[l] = a[l] = &after[l];
      store_points(a, next);
      for (int l = 0; l < 8; ++l) {
        if ((same_x >> l) & 1) {
          after[l] = row[l][-1];
          xyzz_add_mixed(after[l], bases[l]);
        }
      }
      next = load_points(ca);
    }
    acc = next;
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
