// Eight G1 points in xyzz coordinates on the base field's vector lanes, and one addition step
// for them (an affine point or another xyzz point to every lane), for callers that advance
// many independent sums together: the MSM bucket sum and the CPU layer's MSM kernels.
//
// A point (X, Y, ZZ, ZZZ) is x = X / ZZ, y = Y / ZZZ with ZZ^3 = ZZZ^2, at infinity where ZZ
// and ZZZ are zero. The sums are those of madd-2008-s and add-2008-s (a = 0), every stored
// coordinate reduced, so a lane holds the same bytes as the scalar formula gives. Lanes whose
// two points share x (doubling or cancellation) get that formula's wrong values; the step names
// them and the caller redoes them its own way (rare, so kept out of the lanes).
//
// Only compiled where the field lanes are (AVX-512 IFMA).
#pragma once

#include "field/fq_lanes8.h"

#ifdef ZURO_FIELD_FQ_LANES8

namespace zuro::xyzz_lanes8 {

namespace lanes = fq_lanes8;
using lanes::Fq8;

// Eight xyzz points, lane l from point l.
struct Xyzz8 {
  Fq8 X, Y, ZZZ, ZZ;
};

inline __mmask8 at_infinity(const Xyzz8& p) { return lanes::is_zero(p.ZZ) & lanes::is_zero(p.ZZZ); }

// Lane l of b where bit l of take_b is set, else of a.
inline Xyzz8 select(__mmask8 take_b, const Xyzz8& a, const Xyzz8& b) {
  return Xyzz8{lanes::select(take_b, a.X, b.X), lanes::select(take_b, a.Y, b.Y), lanes::select(take_b, a.ZZZ, b.ZZZ),
               lanes::select(take_b, a.ZZ, b.ZZ)};
}

// a - b - 2c mod q, reduced, for a, b and c below 2q: one pass through (0, 8q).
inline Fq8 sub_sub_twice(const Fq8& a, const Fq8& b, const Fq8& c) {
  Fq8 t;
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
inline Fq8 sub_reduced(const Fq8& a, const Fq8& b) {
  Fq8 t = lanes::sub_lazy<2>(a, b);
  lanes::reduce_below<2>(t);
  return t;
}

// One addition to every lane of acc, not yet taken: lanes in `keep` add nothing, lanes where acc
// is at infinity take the other point, the others `sum`. `same_x` names the lanes outside `keep`
// whose two points (both finite) share x: `sum` is wrong there.
struct Step {
  Xyzz8 sum;
  __mmask8 same_x, take_sum, take_other;
};

// The sum's coordinates from U1 = X1 ZZ2 and S1 = Y1 ZZZ2 (the first point over the common
// denominators), D = U2 - U1, R = S2 - S1 and the products ZZ1 ZZ2 and ZZZ1 ZZZ2. Products and
// differences that only feed products or differences stay lazily reduced (below 2q, 3q or 4q).
inline Xyzz8 sum_of(const Fq8& U1, const Fq8& S1, const Fq8& D, const Fq8& R, const Fq8& ZZ12, const Fq8& ZZZ12) {
  const Fq8 PP = lanes::square_lazy(D);
  const Fq8 PPP = lanes::mul_lazy(D, PP);
  const Fq8 Q = lanes::mul_lazy(U1, PP);
  Xyzz8 s;
  s.X = sub_sub_twice(lanes::square_lazy(R), PPP, Q);
  s.Y = sub_reduced(lanes::mul_lazy(R, lanes::sub_lazy<1>(Q, s.X)), lanes::mul_lazy(S1, PPP));
  s.ZZ = lanes::mul(ZZ12, PP);
  s.ZZZ = lanes::mul(ZZZ12, PPP);
  return s;
}

// A step's masks from the lanes whose points share x, the lanes adding nothing and the lanes
// where acc is at infinity.
inline Step step_masks(Xyzz8 sum, __mmask8 same_x, __mmask8 keep, __mmask8 infinity) {
  return Step{sum, static_cast<__mmask8>(same_x & ~(keep | infinity)), static_cast<__mmask8>(~infinity & ~keep),
              static_cast<__mmask8>(infinity & ~keep)};
}

// acc + (x, y) for the affine (x, y), reduced; in the lanes of `keep` any reduced values.
inline Step mixed_step(const Xyzz8& acc, const Fq8& x, const Fq8& y, __mmask8 keep) {
  const Fq8 U = lanes::mul(x, acc.ZZ);
  const Fq8 D = lanes::sub_lazy<1>(U, acc.X);
  const Fq8 R = lanes::sub_lazy<1>(lanes::mul_lazy(y, acc.ZZZ), acc.Y);
  return step_masks(sum_of(acc.X, acc.Y, D, R, acc.ZZ, acc.ZZZ), lanes::equal(U, acc.X), keep, at_infinity(acc));
}

// acc + b; lanes where b is at infinity add nothing.
inline Step add_step(const Xyzz8& acc, const Xyzz8& b) {
  const Fq8 U1 = lanes::mul(acc.X, b.ZZ);
  const Fq8 U2 = lanes::mul(b.X, acc.ZZ);
  const Fq8 S1 = lanes::mul_lazy(acc.Y, b.ZZZ);
  const Fq8 D = lanes::sub_lazy<1>(U2, U1);
  const Fq8 R = lanes::sub_lazy<2>(lanes::mul_lazy(b.Y, acc.ZZZ), S1);
  const Xyzz8 sum = sum_of(U1, S1, D, R, lanes::mul_lazy(acc.ZZ, b.ZZ), lanes::mul_lazy(acc.ZZZ, b.ZZZ));
  return step_masks(sum, lanes::equal(U1, U2), at_infinity(b), at_infinity(acc));
}

// acc takes the step, `other` being the point added (same_x lanes included, with the formula's
// wrong values).
inline void take_step(Xyzz8& acc, const Step& s, const Xyzz8& other) {
  acc = select(s.take_sum, acc, s.sum);
  acc = select(s.take_other, acc, other);
}

// The affine (x, y) as an xyzz point, for take_step after mixed_step.
inline Xyzz8 from_affine(const Fq8& x, const Fq8& y) {
  const Fq8 one = lanes::broadcast(kFqOne);
  return Xyzz8{x, y, one, one};
}

}  // namespace zuro::xyzz_lanes8

#endif
