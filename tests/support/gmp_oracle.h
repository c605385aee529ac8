// Conversions between our integers and GMP's, for differential tests. GMP is the oracle:
// it shares no code with the field implementation.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <random>

#include "field/bigint.h"
#include "field/fq.h"
#include "field/fr.h"

namespace zuro::testing {

template <std::size_t N>
mpz_class to_mpz(const BigInt<N>& x) {
  mpz_class r;
  mpz_import(r.get_mpz_t(), N, -1, sizeof(uint64_t), 0, 0, x.limbs.data());
  return r;
}

template <std::size_t N>
BigInt<N> from_mpz(const mpz_class& v) {
  BigInt<N> out{};
  size_t count = 0;
  mpz_export(out.limbs.data(), &count, -1, sizeof(uint64_t), 0, 0, v.get_mpz_t());
  return out;
}

inline mpz_class fr_modulus() { return to_mpz(kFrModulus); }
inline mpz_class fq_modulus() { return to_mpz(kFqModulus); }

inline mpz_class value_of(const Fr& a) { return to_mpz(fr_to_uint(a)); }
inline mpz_class value_of(const Fq& a) { return to_mpz(fq_to_uint(a)); }

inline Fr fr_of(const mpz_class& v) { return *fr_from_uint(from_mpz<4>(v)); }
inline Fq fq_of(const mpz_class& v) { return *mont::from_uint<FqConfig>(from_mpz<6>(v)); }

// Uniform below the modulus, by rejection on the modulus' bit length.
template <class C>
BigInt<C::kLimbs> random_below_modulus(std::mt19937_64& rng) {
  const std::size_t bits = bigint_num_bits(C::kModulus);
  while (true) {
    BigInt<C::kLimbs> x{};
    for (auto& l : x.limbs) l = rng();
    for (std::size_t i = 0; i < C::kLimbs; ++i) {
      if (64 * i >= bits) x[i] = 0;
      else if (64 * (i + 1) > bits) x[i] &= (uint64_t{1} << (bits - 64 * i)) - 1;
    }
    if (bigint_less(x, C::kModulus)) return x;
  }
}

// Random field elements for tests (engines from support/test_rng.h) and benchmarks (fixed seeds).
template <class C>
Fp<C> random_fp(std::mt19937_64& rng) {
  return *mont::from_uint<C>(random_below_modulus<C>(rng));
}
inline Fr random_fr(std::mt19937_64& rng) { return random_fp<FrConfig>(rng); }
inline Fq random_fq(std::mt19937_64& rng) { return random_fp<FqConfig>(rng); }

}  // namespace zuro::testing
