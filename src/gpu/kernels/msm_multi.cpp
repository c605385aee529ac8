#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/xyzz_arith.h"

#ifndef __CUDACC__
#include "gpu/kernels/kernel_points_lanes8.h"
#include "gpu/kernels/msm_multi_host.h"
#endif

namespace {

// The table is far larger than any cache and every entry read lands somewhere else in it, on a
// page of its own; on the CPU a thread fetches the entry it needs a few additions ahead (one
// ahead is too short to cover the page walk). The device hides that latency with its other
// warps instead.
constexpr uint32_t kPrefetchAhead = 3;

__device__ __forceinline__ void prefetch_entry([[maybe_unused]] const affine_t* table,
                                               [[maybe_unused]] const uint16_t* window, [[maybe_unused]] uint32_t i) {
#ifndef __CUDACC__
  if (i >= kMsmScalarsPerNonce) return;
  const auto* entry = reinterpret_cast<const unsigned char*>(table + uint64_t{i} * kMsmMultiples + window[i]);
  __builtin_prefetch(entry);
  __builtin_prefetch(entry + 64);  // an entry spans two cache lines
#endif
}

// The sum of thread tau's share of the window's entries.
__device__ __forceinline__ xyzz_t thread_sum(const affine_t* table, const uint16_t* window, uint32_t tau,
                                             uint32_t threads) {
  xyzz_t acc;
  acc.X = fp_t::zero();
  acc.Y = fp_t::zero();
  xyzz_set_infinity(acc);
  for (uint32_t i = tau; i < kMsmScalarsPerNonce; i += threads) {
    prefetch_entry(table, window, i + kPrefetchAhead * threads);
    const uint32_t d = window[i];
    if (d == 0) continue;
    xyzz_add_mixed(acc, table[uint64_t{i} * kMsmMultiples + d]);
  }
  return acc;
}

}  // namespace

#ifndef __CUDACC__
namespace zuro::msm_multi_host {

void thread_sums_scalar(const affine_t* table, const uint16_t* window, uint32_t threads, xyzz_t* row) {
  for (uint32_t tau = 0; tau < threads; ++tau) row[tau] = thread_sum(table, window, tau, threads);
}

#ifdef ZURO_FIELD_FQ_LANES8
namespace {

namespace lanes = fq_lanes8;
using namespace xyzz_lanes8;

// (0, 0), read by the lanes that add nothing in a step.
const affine_t kNoEntry{fp_t::zero(), fp_t::zero()};

// Threads tau0 .. tau0 + 7 of thread_sum, one per lane: lanes with digit 0, a (0, 0) entry or
// no scalar left keep their sum. Flattened so that the step makes no calls and its vectors stay
// in registers or in the stack frame.
[[gnu::flatten]] void thread_sums8(const affine_t* table, const uint16_t* window, uint32_t threads, uint32_t tau0,
                                   xyzz_t* row) {
  const lanes::Fq8 zero = lanes::broadcast(*host(fp_t::zero()));
  Xyzz8 acc{zero, zero, zero, zero};
  for (uint32_t i0 = tau0; i0 < kMsmScalarsPerNonce; i0 += threads) {
    const affine_t* entry[8];
    __mmask8 keep = 0;
    for (uint32_t l = 0; l < 8; ++l) {
      const uint32_t i = i0 + l;
      prefetch_entry(table, window, i + kPrefetchAhead * threads);
      const uint32_t d = i < kMsmScalarsPerNonce ? window[i] : 0;
      entry[l] = d == 0 ? &kNoEntry : table + uint64_t{i} * kMsmMultiples + d;
      if (d == 0) keep |= static_cast<__mmask8>(1u << l);
    }
    if (keep == 0xff) continue;
    const Fq *xp[8], *yp[8];
    for (int l = 0; l < 8; ++l) {
      xp[l] = host(entry[l]->x);
      yp[l] = host(entry[l]->y);
    }
    const lanes::Fq8 x = lanes::load(xp);
    const lanes::Fq8 y = lanes::load(yp);
    keep |= lanes::is_zero(x) & lanes::is_zero(y);
    const Step step = mixed_step(acc, x, y, keep);
    xyzz_t sums[8];
    if (step.same_x != 0) add_same_x(acc, step.same_x, entry, sums);
    take_step(acc, step, from_affine(x, y));
    if (step.same_x != 0) take_same_x(acc, step.same_x, sums);
  }
  xyzz_t* out[8];
  for (uint32_t l = 0; l < 8; ++l) out[l] = row + tau0 + l;
  store_points(out, acc);
}

}  // namespace
#endif

void thread_sums(const affine_t* table, const uint16_t* window, uint32_t threads, xyzz_t* row) {
  uint32_t tau = 0;
#ifdef ZURO_FIELD_FQ_LANES8
  for (; tau + 8 <= threads; tau += 8) thread_sums8(table, window, threads, tau, row);
#endif
  for (; tau < threads; ++tau) row[tau] = thread_sum(table, window, tau, threads);
}

}  // namespace zuro::msm_multi_host
#endif

// Block (j, p) sums window j of nonce p: every thread adds its share of the table entries
// into its own accumulator, then the block combines the accumulators pairwise in shared
// memory, ((row0 + row1) + (row2 + row3)) + ..., and thread 0 stores the sum.
__global__ void msm_multi(const affine_t* table, const uint16_t* digits, xyzz_t (*results)[23]) {
  ZURO_DYNAMIC_SHARED(xyzz_t, row);
  const uint32_t j = blockIdx.x;
  const uint32_t p = blockIdx.y;
  const uint32_t threads = blockDim.x;
  const uint16_t* window = digits + (uint64_t{gridDim.y} * j + p) * kMsmScalarsPerNonce;

#ifdef __CUDACC__
  ZURO_FOR_EACH_BLOCK_THREAD(tau) { row[tau] = thread_sum(table, window, tau, threads); }
#else
  zuro::msm_multi_host::thread_sums(table, window, threads, row);
#endif

  // A partner beyond the block (only possible when the thread count is not a power of two)
  // is skipped rather than read from outside the row.
  for (uint32_t s = 1; s < threads; s *= 2) {
    __syncthreads();
    ZURO_FOR_EACH_BLOCK_THREAD(tau) {
      if (tau % (2 * s) == 0 && tau + s < threads) xyzz_add(row[tau], row[tau + s]);
    }
  }

  __syncthreads();
  ZURO_FOR_EACH_BLOCK_THREAD(tau) {
    if (tau == 0) results[p][j] = row[0];
  }
}
ZURO_CPU_KERNEL(msm_multi, per_block);
