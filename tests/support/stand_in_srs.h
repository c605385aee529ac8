// Oracles for the stand-in reference string: its public secrets (printed by
// tests/reference/stand_in_srs_reference.py) and points computed from them with GMP and GLV.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <span>

#include "curve/g1.h"
#include "curve/g1_encoding.h"
#include "curve/g2.h"
#include "curve/g2_encoding.h"
#include "curve/glv.h"
#include "support/gmp_oracle.h"

namespace zuro::testing {

inline const mpz_class kStandInBeta("0x132d2e923c7b23102f05b07add96e97266486f6350e78b674b5fea180c01af9");
inline const mpz_class kStandInGamma("0xa771a2f72567c3e6baa7cdc2b2c66eb74946ada9889b4c7f4d6ba3863ae1fce");
inline constexpr uint64_t kMaxPowers = uint64_t{1} << 28;

// base^e mod r; a negative e inverts first.
inline mpz_class pow_mod_r(const mpz_class& base, long long e) {
  const mpz_class r = fr_modulus();
  mpz_class b = base;
  if (e < 0) {
    mpz_invert(b.get_mpz_t(), base.get_mpz_t(), r.get_mpz_t());
    e = -e;
  }
  const mpz_class exponent(std::to_string(e));
  mpz_class out;
  mpz_powm(out.get_mpz_t(), b.get_mpz_t(), exponent.get_mpz_t(), r.get_mpz_t());
  return out;
}

inline G1Affine g1_times(const mpz_class& k) {
  return g1_to_affine(g1_mul_glv(g1_from_affine(kG1Generator), fr_of(k)));
}
inline G2Affine g2_times(const mpz_class& k) {
  return g2_to_affine(g2_mul_glv(g2_from_affine(G2_GENERATOR), fr_of(k)));
}

inline G1Affine decode_g1(std::span<const uint8_t> bytes, std::size_t offset) {
  ByteCursor cursor(bytes.subspan(offset, kG1UncompressedSize));
  return read_g1_affine(cursor, Compress::No, Validate::Yes).value();
}
inline G2Affine decode_g2(std::span<const uint8_t> bytes, std::size_t offset) {
  ByteCursor cursor(bytes.subspan(offset, kG2UncompressedSize));
  return read_g2_affine(cursor, Compress::No, Validate::Yes).value();
}

inline uint64_t u64_at(std::span<const uint8_t> bytes, std::size_t offset) {
  uint64_t v = 0;
  for (int b = 7; b >= 0; --b) v = (v << 8) | bytes[offset + b];
  return v;
}

template <class P>
bool same_point(const P& a, const P& b) {
  return a.infinity == b.infinity && (a.infinity || (a.x == b.x && a.y == b.y));
}

}  // namespace zuro::testing
