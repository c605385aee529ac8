#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/xyzz_arith.h"

#ifndef __CUDACC__
#include "field/fq_lanes8.h"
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

// fp_t holds the bytes of Fq, so the lanes read and write the kernel's points in place.
const Fq* host(const fp_t& a) { return reinterpret_cast<const Fq*>(&a); }
Fq* host(fp_t& a) { return reinterpret_cast<Fq*>(&a); }

// Eight xyzz points, lane l from point l.
struct Xyzz8 {
  lanes::Fq8 X, Y, ZZZ, ZZ;
};

Xyzz8 load_points(xyzz_t* const p[8]) {
  const Fq *x[8], *y[8], *zzz[8], *zz[8];
  for (int l = 0; l < 8; ++l) {
    x[l] = host(p[l]->X);
    y[l] = host(p[l]->Y);
    zzz[l] = host(p[l]->ZZZ);
    zz[l] = host(p[l]->ZZ);
  }
  return Xyzz8{lanes::load(x), lanes::load(y), lanes::load(zzz), lanes::load(zz)};
}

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

// (0, 0), read by the lanes that add nothing in a step.
const affine_t kNoEntry{fp_t::zero(), fp_t::zero()};

// x less m q where that is not negative, for a normalised x below 2 m q: the x of [0, m q)
// with the same residue.
template <uint64_t M>
inline void subtract_if_above(lanes::Fq8& x) {
  lanes::Fq8 d;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) d.l[k] = _mm512_sub_epi64(x.l[k], _mm512_set1_epi64(M * lanes::kModulus52[k]));
  lanes::normalize(d);
  const __mmask8 negative = _mm512_cmplt_epi64_mask(d.l[7], _mm512_setzero_si512());
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) x.l[k] = _mm512_mask_blend_epi64(negative, d.l[k], x.l[k]);
}

// The value of a normalised x below 2^Halvings q, reduced, by conditional subtractions of
// 2^(Halvings - 1) q, ..., 2q, q.
template <int Halvings>
inline void reduce_below(lanes::Fq8& x) {
  if constexpr (Halvings > 0) {
    subtract_if_above<uint64_t{1} << (Halvings - 1)>(x);
    reduce_below<Halvings - 1>(x);
  }
}

// x - y + q for x below 2q and reduced y, normalised but left in (0, 3q): the products take
// it as it is.
inline lanes::Fq8 sub_lazy(const lanes::Fq8& x, const lanes::Fq8& y) {
  lanes::Fq8 d;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) {
    d.l[k] = _mm512_sub_epi64(_mm512_add_epi64(x.l[k], _mm512_set1_epi64(lanes::kModulus52[k])), y.l[k]);
  }
  lanes::normalize(d);
  return d;
}

// a - b - 2c mod q, reduced, for a, b and c below 2q: one pass through (0, 8q).
inline lanes::Fq8 sub_sub_twice(const lanes::Fq8& a, const lanes::Fq8& b, const lanes::Fq8& c) {
  lanes::Fq8 t;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) {
    const __m512i plus = _mm512_add_epi64(a.l[k], _mm512_set1_epi64(6 * lanes::kModulus52[k]));
    t.l[k] = _mm512_sub_epi64(_mm512_sub_epi64(plus, b.l[k]), _mm512_add_epi64(c.l[k], c.l[k]));
  }
  lanes::normalize(t);
  reduce_below<3>(t);
  return t;
}

// a - b mod q, reduced, for a and b below 2q: through (0, 4q).
inline lanes::Fq8 sub_reduced(const lanes::Fq8& a, const lanes::Fq8& b) {
  lanes::Fq8 t;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) {
    t.l[k] = _mm512_sub_epi64(_mm512_add_epi64(a.l[k], _mm512_set1_epi64(2 * lanes::kModulus52[k])), b.l[k]);
  }
  lanes::normalize(t);
  reduce_below<2>(t);
  return t;
}

// Lanes where the reduced x and y are equal.
inline __mmask8 equal(const lanes::Fq8& x, const lanes::Fq8& y) {
  __m512i any = _mm512_xor_si512(x.l[0], y.l[0]);
#pragma GCC unroll 16
  for (int k = 1; k < 8; ++k) any = _mm512_or_si512(any, _mm512_xor_si512(x.l[k], y.l[k]));
  return _mm512_cmpeq_epi64_mask(any, _mm512_setzero_si512());
}

// The lanes in `same_x` add their entry by xyzz_add_mixed itself, which handles doubling and
// cancellation; `sums` gets every lane's sum before the step, those lanes' after it. Rare, so
// kept out of the hot loop.
[[gnu::noinline, gnu::cold]] void add_same_x(const Xyzz8& acc, __mmask8 same_x, const affine_t* const entry[8],
                                             xyzz_t sums[8]) {
  xyzz_t* s[8];
  for (int l = 0; l < 8; ++l) s[l] = &sums[l];
  store_points(s, acc);
  for (int l = 0; l < 8; ++l)
    if ((same_x >> l) & 1) xyzz_add_mixed(sums[l], *entry[l]);
}

[[gnu::noinline, gnu::cold]] void take_same_x(Xyzz8& acc, __mmask8 same_x, xyzz_t sums[8]) {
  xyzz_t* s[8];
  for (int l = 0; l < 8; ++l) s[l] = &sums[l];
  const Xyzz8 fixed = load_points(s);
  acc.X = lanes::select(same_x, acc.X, fixed.X);
  acc.Y = lanes::select(same_x, acc.Y, fixed.Y);
  acc.ZZZ = lanes::select(same_x, acc.ZZZ, fixed.ZZZ);
  acc.ZZ = lanes::select(same_x, acc.ZZ, fixed.ZZ);
}

// acc where `keep` is set, else `sum` where `take_sum` is set, else `entry`; in place.
inline void update(lanes::Fq8& acc, __mmask8 take_sum, __mmask8 take_entry, const lanes::Fq8& sum,
                   const lanes::Fq8& entry) {
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) {
    acc.l[k] = _mm512_mask_mov_epi64(_mm512_mask_mov_epi64(acc.l[k], take_sum, sum.l[k]), take_entry, entry.l[k]);
  }
}

// Threads tau0 .. tau0 + 7 of thread_sum, one per lane. A step adds each lane's entry by
// madd-2008-s as xyzz_add_mixed does; lanes with digit 0, a (0, 0) entry or no scalar left
// keep their sum, and lanes at infinity take the entry, both by selects. A lane whose sum
// has the entry's x (doubling or cancellation, rare) is redone by xyzz_add_mixed itself.
// Products and differences that only feed products or differences stay lazily reduced (below
// 2q or 3q); everything the loop keeps is reduced, so the bytes are those of the per-thread
// loop. Flattened so that the step makes no calls and its vectors stay in registers or in the
// stack frame.
[[gnu::flatten]] void thread_sums8(const affine_t* table, const uint16_t* window, uint32_t threads, uint32_t tau0,
                                   xyzz_t* row) {
  const lanes::Fq8 zero = lanes::broadcast(*host(fp_t::zero()));
  const lanes::Fq8 one = lanes::broadcast(*host(fp_t::one()));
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
    const __mmask8 at_infinity = lanes::is_zero(acc.ZZ) & lanes::is_zero(acc.ZZZ);

    const lanes::Fq8 U = lanes::mul(x, acc.ZZ);
    const __mmask8 same_x = equal(U, acc.X) & static_cast<__mmask8>(~(keep | at_infinity));
    const lanes::Fq8 D = sub_lazy(U, acc.X);
    const lanes::Fq8 R = sub_lazy(lanes::mul_lazy(y, acc.ZZZ), acc.Y);
    const lanes::Fq8 PP = lanes::square_lazy(D);
    const lanes::Fq8 PPP = lanes::mul_lazy(D, PP);
    const lanes::Fq8 Q = lanes::mul_lazy(acc.X, PP);
    const lanes::Fq8 X3 = sub_sub_twice(lanes::square_lazy(R), PPP, Q);
    const lanes::Fq8 Y3 = sub_reduced(lanes::mul_lazy(R, sub_lazy(Q, X3)), lanes::mul_lazy(acc.Y, PPP));
    const lanes::Fq8 ZZ3 = lanes::mul(acc.ZZ, PP);
    const lanes::Fq8 ZZZ3 = lanes::mul(acc.ZZZ, PPP);

    xyzz_t sums[8];
    if (same_x != 0) add_same_x(acc, same_x, entry, sums);
    const auto take_entry = static_cast<__mmask8>(at_infinity & ~keep);
    const auto take_sum = static_cast<__mmask8>(~at_infinity & ~keep);
    update(acc.X, take_sum, take_entry, X3, x);
    update(acc.Y, take_sum, take_entry, Y3, y);
    update(acc.ZZZ, take_sum, take_entry, ZZZ3, one);
    update(acc.ZZ, take_sum, take_entry, ZZ3, one);
    if (same_x != 0) take_same_x(acc, same_x, sums);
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
