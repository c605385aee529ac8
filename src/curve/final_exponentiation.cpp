#include "curve/final_exponentiation.h"

#include "curve/pairing_constants.h"

namespace zuro {
namespace {

inline Fq12 exp_by_x(const Fq12& a) { return fq12_cyclotomic_exp(a, kPairingXLimbs); }

inline Fq12 conjugate(Fq12 a) {
  fq12_conjugate(a);
  return a;
}

}  // namespace

std::optional<Fq12> final_exponentiation(const Fq12& f) {
  const std::optional<Fq12> f_inv = fq12_inverse(f);
  if (!f_inv) return std::nullopt;

  // Easy part, f^((q^6 - 1)(q^2 + 1)): afterwards every value lies in the cyclotomic
  // subgroup, where squaring is the cyclotomic squaring and inversion is conjugation.
  Fq12 t = conjugate(f);
  fq12_mul_assign(t, *f_inv);
  Fq12 m = t;
  fq12_frobenius_map(m, 2);
  fq12_mul_assign(m, t);

  // Hard part: 3 (q^4 - q^2 + 1) / r as a chain in powers of x and of the Frobenius.
  Fq12 y0 = conjugate(fq12_cyclotomic_square(m));
  Fq12 y5 = exp_by_x(m);
  Fq12 y1 = fq12_cyclotomic_square(y5);
  Fq12 y3 = y0;
  fq12_mul_assign(y3, y5);
  y0 = exp_by_x(y3);
  const Fq12 y2 = exp_by_x(y0);
  Fq12 y4 = exp_by_x(y2);
  fq12_mul_assign(y4, y1);
  y1 = exp_by_x(y4);
  fq12_conjugate(y3);
  fq12_mul_assign(y1, y3);
  fq12_mul_assign(y1, m);
  y3 = conjugate(m);
  fq12_mul_assign(y0, m);
  fq12_frobenius_map(y0, 3);
  fq12_mul_assign(y4, y3);
  fq12_frobenius_map(y4, 1);
  fq12_mul_assign(y5, y2);
  fq12_frobenius_map(y5, 2);
  fq12_mul_assign(y5, y0);
  fq12_mul_assign(y5, y4);
  fq12_mul_assign(y5, y1);
  return y5;
}

}  // namespace zuro
