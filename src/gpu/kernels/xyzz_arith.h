// Additions on extended Jacobian points (xyzz_t) of y^2 = x^3 + 1, shared by the MSM kernels:
// the mixed addition of an affine point and the full addition of two xyzz points, each with
// its own branches for infinity, equal and opposite inputs. The formulas are madd-2008-s,
// mdbl-2008-s, add-2008-s and dbl-2008-s-1 (a = 0) of the Explicit-Formulas Database, in
// exactly that form, so that every caller sees the same coordinates, not just the same points.
//
// Every intermediate value is a local: on the device they stay in registers, and on the CPU
// the 64-bit field code works on them without round trips through the point structs.
#pragma once

#include "gpu/kernels/point_types.h"

__device__ __forceinline__ bool xyzz_is_infinity(const xyzz_t& p) { return p.ZZ.is_zero() && p.ZZZ.is_zero(); }

// Only ZZ and ZZZ carry the point at infinity; X and Y are left as they are.
__device__ __forceinline__ void xyzz_set_infinity(xyzz_t& p) {
  p.ZZZ = fp_t::zero();
  p.ZZ = fp_t::zero();
}

// acc = 2·(x, y) for a finite affine point (mdbl-2008-s). A point with y = 0 would be of
// order two, which this curve does not have, so V and W are never zero.
__device__ __forceinline__ void xyzz_double_affine(xyzz_t& acc, const fp_t& x, const fp_t& y) {
  const fp_t U = y + y;
  const fp_t V = U.sqr();
  const fp_t W = U * V;
  const fp_t S = x * V;
  const fp_t xx = x.sqr();
  const fp_t M = xx + xx + xx;
  const fp_t X3 = M.sqr() - (S + S);
  acc.Y = M * (S - X3) - W * y;
  acc.X = X3;
  acc.ZZ = V;
  acc.ZZZ = W;
}

// acc = 2·acc for a finite acc (dbl-2008-s-1).
__device__ __forceinline__ void xyzz_double(xyzz_t& acc) {
  const fp_t U = acc.Y + acc.Y;
  const fp_t V = U.sqr();
  const fp_t W = U * V;
  const fp_t S = acc.X * V;
  const fp_t xx = acc.X.sqr();
  const fp_t M = xx + xx + xx;
  const fp_t X3 = M.sqr() - (S + S);
  acc.Y = M * (S - X3) - W * acc.Y;
  acc.X = X3;
  acc.ZZ = V * acc.ZZ;
  acc.ZZZ = W * acc.ZZZ;
}

// acc += (x, y) for a finite affine point (madd-2008-s), with the branches for acc at
// infinity, acc equal to the point and acc equal to its negative.
__device__ __forceinline__ void xyzz_add_finite_affine(xyzz_t& acc, const fp_t& x, const fp_t& y) {
  if (xyzz_is_infinity(acc)) {
    acc.X = x;
    acc.Y = y;
    acc.ZZZ = fp_t::one();
    acc.ZZ = fp_t::one();
    return;
  }
  const fp_t D = x * acc.ZZ - acc.X;
  const fp_t R = y * acc.ZZZ - acc.Y;
  if (D.is_zero()) {
    if (R.is_zero()) xyzz_double_affine(acc, x, y);
    else xyzz_set_infinity(acc);
    return;
  }
  const fp_t PP = D.sqr();
  const fp_t PPP = D * PP;
  const fp_t Q = acc.X * PP;
  const fp_t X3 = R.sqr() - PPP - (Q + Q);
  acc.Y = R * (Q - X3) - acc.Y * PPP;
  acc.X = X3;
  acc.ZZ = acc.ZZ * PP;
  acc.ZZZ = acc.ZZZ * PPP;
}

// acc += p, where (0, 0) stands for the point at infinity (the table's form).
__device__ __forceinline__ void xyzz_add_mixed(xyzz_t& acc, const affine_t& p) {
  if (p.x.is_zero() && p.y.is_zero()) return;
  xyzz_add_finite_affine(acc, p.x, p.y);
}

// acc += p, where bit 0 of the flag word marks the point at infinity (the bases' form).
__device__ __forceinline__ void xyzz_add_mixed(xyzz_t& acc, const affine_inf_t& p) {
  if (p.flags & 1u) return;
  xyzz_add_finite_affine(acc, p.x, p.y);
}

// acc += b for two xyzz points (add-2008-s), with the branches for either one at infinity,
// equal points and opposite points.
__device__ __forceinline__ void xyzz_add(xyzz_t& acc, const xyzz_t& b) {
  if (xyzz_is_infinity(b)) return;
  if (xyzz_is_infinity(acc)) {
    acc = b;
    return;
  }
  const fp_t U1 = acc.X * b.ZZ;
  const fp_t S1 = acc.Y * b.ZZZ;
  const fp_t D = b.X * acc.ZZ - U1;
  const fp_t R = b.Y * acc.ZZZ - S1;
  if (D.is_zero()) {
    if (R.is_zero()) xyzz_double(acc);
    else xyzz_set_infinity(acc);
    return;
  }
  const fp_t PP = D.sqr();
  const fp_t PPP = D * PP;
  const fp_t Q = U1 * PP;
  const fp_t X3 = R.sqr() - PPP - (Q + Q);
  acc.Y = R * (Q - X3) - S1 * PPP;
  acc.X = X3;
  acc.ZZ = acc.ZZ * b.ZZ * PP;
  acc.ZZZ = acc.ZZZ * b.ZZZ * PPP;
}
