// Tower elements for tests: construction from canonical integers, random values, and
// plain square-and-multiply powers with exponents of any length.
#pragma once

#include <gmpxx.h>

#include <random>

#include "field/fq12.h"
#include "support/gmp_oracle.h"

namespace zuro::testing {

inline Fq2 fq2_of(const mpz_class& c0, const mpz_class& c1) { return Fq2{fq_of(c0), fq_of(c1)}; }

inline Fq2 random_fq2(std::mt19937_64& rng) { return Fq2{random_fq(rng), random_fq(rng)}; }
inline Fq6 random_fq6(std::mt19937_64& rng) { return Fq6{random_fq2(rng), random_fq2(rng), random_fq2(rng)}; }
inline Fq12 random_fq12(std::mt19937_64& rng) { return Fq12{random_fq6(rng), random_fq6(rng)}; }

// The Fq coordinates of a tower element, in memory order.
template <class T>
std::span<const Fq> coordinates(const T& x) {
  static_assert(sizeof(T) % sizeof(Fq) == 0);
  return {reinterpret_cast<const Fq*>(&x), sizeof(T) / sizeof(Fq)};
}

// True when every coordinate is below q (no value such as q itself slipped through).
template <class T>
bool fully_reduced(const T& x) {
  for (const Fq& c : coordinates(x))
    if (!bigint_less(Uint384{c.limbs}, kFqModulus)) return false;
  return true;
}

inline Fq2 fq2_pow(const Fq2& base, const mpz_class& e) {
  Fq2 r = kFq2One;
  if (e == 0) return r;
  for (std::size_t i = mpz_sizeinbase(e.get_mpz_t(), 2); i-- > 0;) {
    fq2_square_in_place(r);
    if (mpz_tstbit(e.get_mpz_t(), i)) fq2_mul_assign(r, base);
  }
  return r;
}

inline Fq12 fq12_pow(const Fq12& base, const mpz_class& e) {
  Fq12 r = kFq12One;
  if (e == 0) return r;
  for (std::size_t i = mpz_sizeinbase(e.get_mpz_t(), 2); i-- > 0;) {
    fq12_square_in_place(r);
    if (mpz_tstbit(e.get_mpz_t(), i)) fq12_mul_assign(r, base);
  }
  return r;
}

inline Fq12 fq12_product(Fq12 a, const Fq12& b) {
  fq12_mul_assign(a, b);
  return a;
}
inline Fq6 fq6_product(Fq6 a, const Fq6& b) {
  fq6_mul_assign(a, b);
  return a;
}

// g^((q^6 - 1)(q^2 + 1)), an element of the cyclotomic subgroup: conjugate over g gives
// g^(q^6 - 1), and a Frobenius square times itself the factor q^2 + 1.
inline Fq12 to_cyclotomic(const Fq12& g) {
  Fq12 t = g;
  fq12_conjugate(t);
  fq12_mul_assign(t, *fq12_inverse(g));
  Fq12 r = t;
  fq12_frobenius_map(r, 2);
  fq12_mul_assign(r, t);
  return r;
}

}  // namespace zuro::testing
