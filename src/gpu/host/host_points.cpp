#include "gpu/host/host_points.h"

#include "gpu/host/bytes_ct.h"
#include "gpu/host/fp384_add.h"
#include "gpu/host/fp384_mont.h"
#include "gpu/host/host_fq_constants.h"

namespace zuro::gpu {

namespace {

// The base-field operations in the modulus q.
struct fq_ops {
  static void mul(host_fp_t& r, const host_fp_t& a, const host_fp_t& b) {
    fp384_mont_mul(r.words, a.words, b.words, kHostQ, kHostQNinv);
  }
  static void sqr(host_fp_t& r, const host_fp_t& a) { fp384_mont_square(r.words, a.words, kHostQ, kHostQNinv); }
  static void add(host_fp_t& r, const host_fp_t& a, const host_fp_t& b) {
    fp384_add_mod(r.words, a.words, b.words, kHostQ);
  }
  static void sub(host_fp_t& r, const host_fp_t& a, const host_fp_t& b) {
    fp384_sub_mod(r.words, a.words, b.words, kHostQ);
  }
  static void times_2n(host_fp_t& r, const host_fp_t& a, uint32_t n) { fp384_double_n(r.words, a.words, n, kHostQ); }
  static bool is_zero(const host_fp_t& a) { return bytes_are_zero(a.words, sizeof(a)) != 0; }
};

using F = fq_ops;

}  // namespace

host_jacobian_t* xyzz_to_jacobian(const host_xyzz_t* in, host_jacobian_t* out) {
  F::mul(out->X, in->X, in->ZZ);
  F::mul(out->Y, in->Y, in->ZZZ);
  out->Z = in->ZZ;
  return out;
}

void jacobian_double(host_jacobian_t* out, const host_jacobian_t* in) {
  // Doubling for a = 0; every value is formed before out is written, so out may be in.
  host_fp_t A, B, C, D, E, F2, t;
  F::sqr(A, in->X);
  F::sqr(B, in->Y);
  F::sqr(C, B);
  F::add(t, in->X, B);
  F::sqr(t, t);
  F::sub(t, t, A);
  F::sub(t, t, C);
  F::add(D, t, t);
  F::times_2n(E, A, 1);
  F::add(E, E, A);
  F::sqr(F2, E);

  host_fp_t X3, Y3, Z3;
  F::sub(X3, F2, D);
  F::sub(X3, X3, D);
  F::mul(Z3, in->Z, in->Y);
  F::times_2n(Z3, Z3, 1);
  F::sub(t, D, X3);
  F::mul(Y3, E, t);
  F::times_2n(t, C, 3);
  F::sub(Y3, Y3, t);

  out->X = X3;
  out->Z = Z3;
  out->Y = Y3;
}

void jacobian_add(host_jacobian_t* acc, const host_jacobian_t* other) {
  if (F::is_zero(other->Z)) return;
  if (F::is_zero(acc->Z)) {
    *acc = *other;
    return;
  }
  const host_fp_t &X1 = acc->X, &Y1 = acc->Y, &Z1 = acc->Z;
  const host_fp_t &X2 = other->X, &Y2 = other->Y, &Z2 = other->Z;

  host_fp_t Z1Z1, Z2Z2, S1, S2, U1, U2, H, dS, t;
  F::sqr(Z1Z1, Z1);
  F::mul(t, Z1Z1, Z1);
  F::mul(S2, Y2, t);
  F::sqr(Z2Z2, Z2);
  F::mul(t, Z2Z2, Z2);
  F::mul(S1, Y1, t);
  F::sub(dS, S2, S1);
  F::mul(U1, X1, Z2Z2);
  F::mul(U2, X2, Z1Z1);
  F::sub(H, U2, U1);

  if (F::is_zero(H) && F::is_zero(dS)) {
    jacobian_double(acc, acc);
    return;
  }

  // H = 0 with dS != 0 (other = -acc) leaves Z3 = 0: the point at infinity.
  host_fp_t I, J, V, r, X3, Y3, Z3, S1J;
  F::add(I, H, H);
  F::sqr(I, I);
  F::mul(J, H, I);
  F::mul(V, U1, I);
  F::add(r, dS, dS);
  F::sqr(X3, r);
  F::sub(X3, X3, J);
  F::sub(X3, X3, V);
  F::sub(X3, X3, V);
  F::sub(t, V, X3);
  F::mul(Y3, r, t);
  F::mul(S1J, S1, J);
  F::sub(Y3, Y3, S1J);
  F::sub(Y3, Y3, S1J);
  F::add(Z3, Z1, Z2);
  F::sqr(Z3, Z3);
  F::sub(Z3, Z3, Z1Z1);
  F::sub(Z3, Z3, Z2Z2);
  F::mul(Z3, Z3, H);

  acc->X = X3;
  acc->Y = Y3;
  acc->Z = Z3;
}

}  // namespace zuro::gpu
