// Eight xyzz points on the base field's vector lanes, for the CPU layer's runs of the kernels
// whose threads each chain mixed additions (msm_init, msm_multi): eight threads' accumulators
// advance together with the formulas of xyzz_add_mixed, so every lane ends with the bytes of
// the per-thread loop. Host only.
#pragma once

#ifdef __CUDACC__
#error "host-only header"
#endif

#include "field/fq_lanes8.h"

#ifdef ZURO_FIELD_FQ_LANES8

#include <cstdint>

#include "gpu/kernels/point_types.h"
#include "gpu/kernels/xyzz_arith.h"

namespace zuro::xyzz_lanes8 {

namespace lanes = fq_lanes8;

// fp_t holds the bytes of Fq, so the lanes read and write the kernels' points in place.
inline const Fq* host(const fp_t& a) { return reinterpret_cast<const Fq*>(&a); }
inline Fq* host(fp_t& a) { return reinterpret_cast<Fq*>(&a); }

// Eight xyzz points, lane l from point l.
struct Xyzz8 {
  lanes::Fq8 X, Y, ZZZ, ZZ;
};

inline Xyzz8 load_points(const xyzz_t* const p[8]) {
  const Fq *x[8], *y[8], *zzz[8], *zz[8];
  for (int l = 0; l < 8; ++l) {
    x[l] = host(p[l]->X);
    y[l] = host(p[l]->Y);
    zzz[l] = host(p[l]->ZZZ);
    zz[l] = host(p[l]->ZZ);
  }
  return Xyzz8{lanes::load(x), lanes::load(y), lanes::load(zzz), lanes::load(zz)};
}

inline void store_points(xyzz_t* const p[8], const Xyzz8& v) {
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

inline __mmask8 at_infinity(const Xyzz8& p) { return lanes::is_zero(p.ZZ) & lanes::is_zero(p.ZZZ); }

// a - b - 2c mod q, reduced, for a, b and c below 2q: one pass through (0, 8q).
inline lanes::Fq8 sub_sub_twice(const lanes::Fq8& a, const lanes::Fq8& b, const lanes::Fq8& c) {
  lanes::Fq8 t;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) {
    const __m512i plus = _mm512_add_epi64(a.l[k], _mm512_set1_epi64(6 * lanes::kModulus52[k]));
    t.l[k] = _mm512_sub_epi64(_mm512_sub_epi64(plus, b.l[k]), _mm512_add_epi64(c.l[k], c.l[k]));
  }
  lanes::normalize(t);
  lanes::reduce_below<3>(t);
  return t;
}

// a - b mod q, reduced, for a and b below 2q: through (0, 4q).
inline lanes::Fq8 sub_reduced(const lanes::Fq8& a, const lanes::Fq8& b) {
  lanes::Fq8 t = lanes::sub_lazy<2>(a, b);
  lanes::reduce_below<2>(t);
  return t;
}

// acc where neither mask is set, else `sum` where `take_sum` is set, else `entry`; in place.
inline void update(lanes::Fq8& acc, __mmask8 take_sum, __mmask8 take_entry, const lanes::Fq8& sum,
                   const lanes::Fq8& entry) {
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) {
    acc.l[k] = _mm512_mask_mov_epi64(_mm512_mask_mov_epi64(acc.l[k], take_sum, sum.l[k]), take_entry, entry.l[k]);
  }
}

// One mixed addition of the affine (x, y) (reduced) to every lane of acc, not yet taken: lanes
// in `keep` add nothing, lanes at infinity take (x, y), the others the sum madd-2008-s gives, as
// xyzz_add_mixed computes it. `same_x` names the lanes outside `keep` whose accumulator has the
// entry's x (doubling or cancellation), which that formula gets wrong: the caller redoes them
// by add_same_x and take_same_x. Products and differences that only feed products or
// differences stay lazily reduced (below 2q or 3q); everything acc keeps is reduced.
struct MixedStep {
  lanes::Fq8 X3, Y3, ZZZ3, ZZ3;
  __mmask8 same_x, take_sum, take_entry;
};

inline MixedStep mixed_step(const Xyzz8& acc, const lanes::Fq8& x, const lanes::Fq8& y, __mmask8 keep) {
  const __mmask8 infinity = at_infinity(acc);
  const lanes::Fq8 U = lanes::mul(x, acc.ZZ);
  const lanes::Fq8 D = lanes::sub_lazy<1>(U, acc.X);
  const lanes::Fq8 R = lanes::sub_lazy<1>(lanes::mul_lazy(y, acc.ZZZ), acc.Y);
  const lanes::Fq8 PP = lanes::square_lazy(D);
  const lanes::Fq8 PPP = lanes::mul_lazy(D, PP);
  const lanes::Fq8 Q = lanes::mul_lazy(acc.X, PP);
  MixedStep s;
  s.X3 = sub_sub_twice(lanes::square_lazy(R), PPP, Q);
  s.Y3 = sub_reduced(lanes::mul_lazy(R, lanes::sub_lazy<1>(Q, s.X3)), lanes::mul_lazy(acc.Y, PPP));
  s.ZZ3 = lanes::mul(acc.ZZ, PP);
  s.ZZZ3 = lanes::mul(acc.ZZZ, PPP);
  s.same_x = lanes::equal(U, acc.X) & static_cast<__mmask8>(~(keep | infinity));
  s.take_entry = static_cast<__mmask8>(infinity & ~keep);
  s.take_sum = static_cast<__mmask8>(~infinity & ~keep);
  return s;
}

// acc takes the step (same_x lanes included, with the formula's wrong values).
inline void take_step(Xyzz8& acc, const MixedStep& s, const lanes::Fq8& x, const lanes::Fq8& y) {
  const lanes::Fq8 one = lanes::broadcast(*host(fp_t::one()));
  update(acc.X, s.take_sum, s.take_entry, s.X3, x);
  update(acc.Y, s.take_sum, s.take_entry, s.Y3, y);
  update(acc.ZZZ, s.take_sum, s.take_entry, s.ZZZ3, one);
  update(acc.ZZ, s.take_sum, s.take_entry, s.ZZ3, one);
}

// The lanes in `same_x` of `before` (the accumulators before an add_mixed step) add their
// entry by xyzz_add_mixed itself, which handles doubling and cancellation, into `sums`; the
// other lanes of `sums` are left as they are. Rare, so kept out of the hot loops.
template <class Entry>
[[gnu::noinline, gnu::cold]] void add_same_x(const Xyzz8& before, __mmask8 same_x, const Entry* const entry[8],
                                             xyzz_t sums[8]) {
  xyzz_t* s[8];
  for (int l = 0; l < 8; ++l) s[l] = &sums[l];
  store_points(s, before);
  for (int l = 0; l < 8; ++l)
    if ((same_x >> l) & 1) xyzz_add_mixed(sums[l], *entry[l]);
}

// acc takes the lanes in `same_x` from `sums`.
[[gnu::noinline, gnu::cold]] inline void take_same_x(Xyzz8& acc, __mmask8 same_x, xyzz_t sums[8]) {
  const xyzz_t* s[8];
  for (int l = 0; l < 8; ++l) s[l] = &sums[l];
  const Xyzz8 fixed = load_points(s);
  acc.X = lanes::select(same_x, acc.X, fixed.X);
  acc.Y = lanes::select(same_x, acc.Y, fixed.Y);
  acc.ZZZ = lanes::select(same_x, acc.ZZZ, fixed.ZZZ);
  acc.ZZ = lanes::select(same_x, acc.ZZ, fixed.ZZ);
}

}  // namespace zuro::xyzz_lanes8

#endif
