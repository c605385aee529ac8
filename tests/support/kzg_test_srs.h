// A small KZG setup made from known secrets, for tests only: since beta and gamma are known,
// the expected commitment of evaluations e over the domain is p(beta) G, computed here with
// GMP integers and plain double-and-add, independently of the MSM and the transforms.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "commit/kzg/kzg_verifier_key.h"
#include "curve/glv.h"
#include "support/point_oracle.h"

namespace zuro::testing {

inline mpz_class mod_r(const mpz_class& v) {
  mpz_class m = v % kR;
  if (m < 0) m += kR;
  return m;
}

inline mpz_class pow_r(const mpz_class& base, const mpz_class& e) {
  mpz_class out;
  mpz_powm(out.get_mpz_t(), mod_r(base).get_mpz_t(), e.get_mpz_t(), kR.get_mpz_t());
  return out;
}

inline mpz_class inv_r(const mpz_class& v) {
  mpz_class out;
  if (mpz_invert(out.get_mpz_t(), mod_r(v).get_mpz_t(), kR.get_mpz_t()) == 0) throw std::domain_error("no inverse");
  return out;
}

// A primitive n-th root of unity for n a power of two: 22^((r - 1)/2^47) squared down.
inline mpz_class root_of_unity(uint64_t n) {
  mpz_class w = pow_r(22, (kR - 1) >> 47);
  for (uint64_t size = uint64_t{1} << 47; size > n; size >>= 1) w = mod_r(w * w);
  return w;
}

// s G as an affine point, by double-and-add on the canonical integer.
inline G1Affine g1_times(const mpz_class& s) { return g1_to_affine(g1_mul_bits(kG1Generator, uint256_of(mod_r(s)))); }
inline G1Affine g1_times(const G1Affine& base, const mpz_class& s) {
  return g1_to_affine(g1_mul_bits(base, uint256_of(mod_r(s))));
}

inline std::vector<mpz_class> mpz_values(std::span<const Fr> v) {
  std::vector<mpz_class> out;
  for (const Fr& x : v) out.push_back(value_of(x));
  return out;
}
inline std::vector<Fr> fr_values(const std::vector<mpz_class>& v) {
  std::vector<Fr> out;
  for (const auto& x : v) out.push_back(fr_of(mod_r(x)));
  return out;
}

struct TestSrs {
  uint64_t n = 0;
  mpz_class beta, gamma, omega;
  std::vector<mpz_class> domain;          // omega^i
  std::vector<G1Affine> lagrange_points;  // L_i(beta) G
  std::vector<G1Affine> gamma_powers;     // gamma beta^i G
  KZGVerifierKey vk;

  // L_i(x) = omega^i (x^n - 1) / (n (x - omega^i)) for x outside the domain: the product
  // of (x - omega^j)/(omega^i - omega^j) over j != i, with numerator (x^n - 1)/(x - omega^i)
  // and denominator the derivative n omega^(i(n-1)) = n omega^-i.
  mpz_class lagrange_at(uint64_t i, const mpz_class& x) const {
    return mod_r(domain[i] * (pow_r(x, n) - 1) * inv_r(mpz_class(n) * (x - domain[i])));
  }

  // The polynomial with evaluations e (missing ones zero) at a point x outside the domain.
  mpz_class interpolate_at(const std::vector<mpz_class>& e, const mpz_class& x) const {
    mpz_class sum = 0;
    for (uint64_t i = 0; i < e.size(); ++i) sum += e[i] * lagrange_at(i, x);
    return mod_r(sum);
  }

  G1Affine commitment_of(const std::vector<mpz_class>& e) const { return g1_times(interpolate_at(e, beta)); }

  // The honest witness (p(beta) - v)/(beta - z) G for v = p(z).
  G1Affine witness_of(const std::vector<mpz_class>& e, const mpz_class& z) const {
    return g1_times((interpolate_at(e, beta) - interpolate_at(e, z)) * inv_r(beta - z));
  }
};

// n a power of two; gamma_count gamma powers.
inline TestSrs make_test_srs(uint64_t n, std::size_t gamma_count,
                             const mpz_class& beta = mpz_class("0x1234567890abcdef1357"),
                             const mpz_class& gamma = mpz_class("0xfedcba0987654321")) {
  TestSrs srs;
  srs.n = n;
  srs.beta = beta;
  srs.gamma = gamma;
  srs.omega = root_of_unity(n);
  for (uint64_t i = 0; i < n; ++i) srs.domain.push_back(pow_r(srs.omega, i));
  for (uint64_t i = 0; i < n; ++i) srs.lagrange_points.push_back(g1_times(srs.lagrange_at(i, beta)));
  for (std::size_t i = 0; i < gamma_count; ++i) srs.gamma_powers.push_back(g1_times(gamma * pow_r(beta, i)));

  srs.vk.g = kG1Generator;
  srs.vk.gamma_g = g1_times(gamma);
  srs.vk.h = G2_GENERATOR;
  srs.vk.beta_h = g2_to_affine(g2_mul_glv(g2_from_affine(G2_GENERATOR), fr_of(beta)));
  srs.vk.prepared_h = g2_prepare(srs.vk.h);
  srs.vk.prepared_beta_h = g2_prepare(srs.vk.beta_h);
  return srs;
}

}  // namespace zuro::testing
