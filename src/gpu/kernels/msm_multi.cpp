#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/xyzz_arith.h"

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

}  // namespace

// Block (j, p) sums window j of nonce p: every thread adds its share of the table entries
// into its own accumulator, then the block combines the accumulators pairwise in shared
// memory, ((row0 + row1) + (row2 + row3)) + ..., and thread 0 stores the sum.
__global__ void msm_multi(const affine_t* table, const uint16_t* digits, xyzz_t (*results)[23]) {
  ZURO_DYNAMIC_SHARED(xyzz_t, row);
  const uint32_t j = blockIdx.x;
  const uint32_t p = blockIdx.y;
  const uint32_t threads = blockDim.x;
  const uint16_t* window = digits + (uint64_t{gridDim.y} * j + p) * kMsmScalarsPerNonce;

  ZURO_FOR_EACH_BLOCK_THREAD(tau) {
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
    row[tau] = acc;
  }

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
