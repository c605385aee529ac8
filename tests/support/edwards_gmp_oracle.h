// Affine twisted Edwards arithmetic on -x^2 + y^2 = 1 + 3021 x^2 y^2 over Fr, written with GMP
// straight from the textbook addition law. It shares nothing with the extended-coordinate
// formulas under test, only the curve's defining numbers.
#pragma once

#include <gmpxx.h>

#include "curve/edwards.h"
#include "support/gmp_oracle.h"

namespace zuro::testing {

struct OraclePoint {
  mpz_class x, y;
  friend bool operator==(const OraclePoint&, const OraclePoint&) = default;
};

class EdwardsOracle {
 public:
  const mpz_class r = fr_modulus();
  const mpz_class d = 3021;

  mpz_class mod(const mpz_class& v) const {
    mpz_class out = v % r;
    if (out < 0) out += r;
    return out;
  }
  mpz_class inv(const mpz_class& v) const {
    mpz_class out;
    if (mpz_invert(out.get_mpz_t(), mod(v).get_mpz_t(), r.get_mpz_t()) == 0) throw "not invertible";
    return out;
  }

  OraclePoint identity() const { return {0, 1}; }
  bool is_identity(const OraclePoint& p) const { return p.x == 0 && p.y == 1; }

  bool on_curve(const OraclePoint& p) const {
    mpz_class xx = p.x * p.x, yy = p.y * p.y;
    return mod(-xx + yy - 1 - d * xx * yy) == 0;
  }

  // (x1 y2 + y1 x2) / (1 + d x1 x2 y1 y2), (y1 y2 + x1 x2) / (1 - d x1 x2 y1 y2); complete
  // because d is not a square, so it also doubles.
  OraclePoint add(const OraclePoint& p, const OraclePoint& q) const {
    mpz_class k = mod(d * p.x * q.x * p.y * q.y);
    return {mod((p.x * q.y + p.y * q.x) * inv(1 + k)), mod((p.y * q.y + p.x * q.x) * inv(1 - k))};
  }

  OraclePoint mul(const OraclePoint& p, const mpz_class& k) const {
    OraclePoint acc = identity();
    for (long i = static_cast<long>(mpz_sizeinbase(k.get_mpz_t(), 2)) - 1; i >= 0; --i) {
      acc = add(acc, acc);
      if (mpz_tstbit(k.get_mpz_t(), i)) acc = add(acc, p);
    }
    return acc;
  }

  OraclePoint of(const EdwardsAffine& p) const { return {value_of(p.x), value_of(p.y)}; }
  OraclePoint of(const EdwardsProjective& p) const {
    mpz_class z_inv = inv(value_of(p.z));
    return {mod(value_of(p.x) * z_inv), mod(value_of(p.y) * z_inv)};
  }
};

}  // namespace zuro::testing
