// Integer-level facts about points for the encoding tests, computed with GMP so that the
// expected bytes, roots and curve equations do not come from the code under test.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/serialization_error.h"
#include "curve/g1.h"
#include "curve/g2.h"
#include "support/gmp_oracle.h"
#include "support/le_bytes_oracle.h"

namespace zuro::testing {

inline const mpz_class kQ = fq_modulus();
inline const mpz_class kR = fr_modulus();
inline const mpz_class kX0("0x8508c00000000001");

inline const std::string kEofText = "IoError: failed to fill whole buffer";
inline const std::string kInvalidElementText = "IoError: Invalid field element";
inline const std::string kFlagsText = "the call expects empty flags";
inline const std::string kInvalidDataText = "the input buffer contained invalid data";

inline mpz_class mod_q(const mpz_class& v) {
  mpz_class r = v % kQ;
  if (r < 0) r += kQ;
  return r;
}

// The 48-byte little-endian form of v with extra bits OR-ed into byte 47.
inline std::vector<uint8_t> fq_bytes(const mpz_class& v, uint8_t last_byte_bits = 0) {
  return with_last_byte_or(le_bytes(v, 48), last_byte_bits);
}

// y exceeds q - y as integers (so 0 never does).
inline bool is_larger_root(const mpz_class& y) { return y != 0 && y > kQ - y; }

inline bool is_square_mod_q(const mpz_class& v) { return mpz_legendre(mod_q(v).get_mpz_t(), kQ.get_mpz_t()) >= 0; }

// The byte forms of the G1 point at infinity, written out: compressed, 47 zero bytes and the
// infinity flag (bit 6) in the last byte; uncompressed, x = 0 then y = 1 with that flag.
inline std::vector<uint8_t> g1_infinity_compressed_bytes() {
  std::vector<uint8_t> bytes(47, 0);
  bytes.push_back(0x40);
  return bytes;
}
inline std::vector<uint8_t> g1_infinity_uncompressed_bytes() {
  std::vector<uint8_t> bytes(48, 0);
  bytes.push_back(0x01);
  bytes.insert(bytes.end(), 46, 0);
  bytes.push_back(0x40);
  return bytes;
}

inline mpz_class g1_rhs(const mpz_class& x) { return mod_q(x * x * x + 1); }

inline G1Affine g1_point(const mpz_class& x, const mpz_class& y, bool infinity = false) {
  return G1Affine{fq_of(x), fq_of(y), infinity};
}

// Fq2 = Fq[u]/(u^2 + 5) on integer pairs.
struct Fq2Int {
  mpz_class c0, c1;
};
inline Fq2Int fq2_int_mul(const Fq2Int& a, const Fq2Int& b) {
  return {mod_q(a.c0 * b.c0 - 5 * a.c1 * b.c1), mod_q(a.c0 * b.c1 + a.c1 * b.c0)};
}
inline Fq2Int fq2_int_of(const Fq2& a) { return {value_of(a.c0), value_of(a.c1)}; }
// b' = (0, -1/5).
inline Fq2Int g2_coeff_b_int() {
  mpz_class inv5;
  const mpz_class five = 5;
  mpz_invert(inv5.get_mpz_t(), five.get_mpz_t(), kQ.get_mpz_t());
  return {0, mod_q(-inv5)};
}
inline bool g2_int_on_curve(const Fq2Int& x, const Fq2Int& y) {
  const Fq2Int lhs = fq2_int_mul(y, y);
  Fq2Int rhs = fq2_int_mul(fq2_int_mul(x, x), x);
  const Fq2Int b = g2_coeff_b_int();
  rhs = {mod_q(rhs.c0 + b.c0), mod_q(rhs.c1 + b.c1)};
  return lhs.c0 == rhs.c0 && lhs.c1 == rhs.c1;
}
// The G2 order on y versus -y: c1 decides unless it is zero, then c0.
inline bool fq2_int_is_larger_root(const Fq2Int& y) { return y.c1 != 0 ? is_larger_root(y.c1) : is_larger_root(y.c0); }

inline Uint256 uint256_of(const mpz_class& v) { return from_mpz<4>(v); }

inline Uint256 random_scalar(std::mt19937_64& rng) { return random_below_modulus<FrConfig>(rng); }

inline G1Affine random_g1_subgroup_point(std::mt19937_64& rng) {
  return g1_to_affine(g1_mul_bits(kG1Generator, random_scalar(rng)));
}

// k G, (k+1) G, ... for a random k: distinct subgroup points at one mixed addition each.
inline std::vector<G1Projective> consecutive_g1_multiples(std::size_t n, std::mt19937_64& rng) {
  G1Projective p = g1_mul_bits(kG1Generator, random_scalar(rng));
  std::vector<G1Projective> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    g1_add_assign_mixed(p, kG1Generator);
    out.push_back(p);
  }
  return out;
}

inline std::string error_text(const SerializationError& e) { return to_string(e); }

}  // namespace zuro::testing
