// The kernels' xyzz points on the base field's vector lanes, for the CPU layer's runs of the
// kernels whose threads each chain mixed additions (msm_init, msm_multi): eight threads'
// accumulators advance together by the step of curve/xyzz_lanes8.h, whose sums are those of
// xyzz_add_mixed, and the lanes it leaves to the caller are redone by xyzz_add_mixed itself, so
// every lane ends with the bytes of the per-thread loop. Host only.
#pragma once

#ifdef __CUDACC__
#error "host-only header"
#endif

#include "curve/xyzz_lanes8.h"

#ifdef ZURO_FIELD_FQ_LANES8

#include <cstdint>

#include "gpu/kernels/point_types.h"
#include "gpu/kernels/xyzz_arith.h"

namespace zuro::xyzz_lanes8 {

// fp_t holds the bytes of Fq, so the lanes read and write the kernels' points in place.
inline const Fq* host(const fp_t& a) { return reinterpret_cast<const Fq*>(&a); }
inline Fq* host(fp_t& a) { return reinterpret_cast<Fq*>(&a); }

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

// The lanes in `same_x` of `before` (the accumulators before a mixed_step) add their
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
  acc = select(same_x, acc, load_points(s));
}

}  // namespace zuro::xyzz_lanes8

#endif
