// Integer views of the host 384-bit arithmetic for its tests: words to and from GMP integers,
// random and edge values below q, and the Montgomery facts the expected values come from.
#pragma once

#include <gmpxx.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "gpu/host/host_fq_constants.h"
#include "support/gmp_oracle.h"

namespace zuro::testing::host_arith {

using W6 = std::array<uint64_t, 6>;
using W12 = std::array<uint64_t, 12>;

inline mpz_class mpz_of_words(const uint64_t* w, std::size_t n) {
  mpz_class r;
  mpz_import(r.get_mpz_t(), n, -1, sizeof(uint64_t), 0, 0, w);
  return r;
}
inline mpz_class mpz_of(const W6& w) { return mpz_of_words(w.data(), 6); }
inline mpz_class mpz_of(const W12& w) { return mpz_of_words(w.data(), 12); }

// v must be non-negative and fit in N words.
template <std::size_t N>
std::array<uint64_t, N> words_of(const mpz_class& v) {
  std::array<uint64_t, N> out{};
  std::size_t count = 0;
  mpz_export(out.data(), &count, -1, sizeof(uint64_t), 0, 0, v.get_mpz_t());
  return out;
}
inline W6 w6(const mpz_class& v) { return words_of<6>(v); }
inline W12 w12(const mpz_class& v) { return words_of<12>(v); }

inline const mpz_class kQ = fq_modulus();
inline const mpz_class kTwo384 = mpz_class(1) << 384;
inline const mpz_class kTwo768 = mpz_class(1) << 768;
inline const uint64_t* const q = gpu::kHostQ;
inline constexpr uint64_t ninv = gpu::kHostQNinv;

inline mpz_class mod_q(const mpz_class& v) {
  mpz_class r = v % kQ;
  if (r < 0) r += kQ;
  return r;
}
inline mpz_class inv_mod_q(const mpz_class& v) {
  mpz_class r;
  mpz_invert(r.get_mpz_t(), v.get_mpz_t(), kQ.get_mpz_t());
  return r;
}
inline const mpz_class kRInv = inv_mod_q(mod_q(kTwo384));
// The Montgomery product's value: a * b / 2^384 mod q.
inline mpz_class mont_product(const mpz_class& a, const mpz_class& b) { return mod_q(a * b * kRInv); }

inline W6 random_below_q(std::mt19937_64& rng) { return w6(to_mpz(random_below_modulus<FqConfig>(rng))); }
inline W6 random_words(std::mt19937_64& rng) {
  W6 w;
  for (auto& x : w) x = rng();
  return w;
}

// Values below q that tend to break carries and comparisons.
inline std::vector<mpz_class> edge_values() {
  return {0,
          1,
          2,
          kQ - 1,
          kQ - 2,
          (kQ - 1) / 2,
          (kQ + 1) / 2,
          mod_q(kTwo384),            // Montgomery one
          mod_q(kTwo384 * kTwo384),  // R^2 mod q
          (mpz_class(1) << 376),     // top bit of a q-sized value
          (mpz_class(1) << 64) - 1,
          (mpz_class(1) << 320)};
}

// Edge values followed by `random_count` random values below q.
inline std::vector<mpz_class> samples_below_q(std::mt19937_64& rng, int random_count) {
  auto v = edge_values();
  for (int i = 0; i < random_count; ++i) v.push_back(mpz_of(random_below_q(rng)));
  return v;
}

}  // namespace zuro::testing::host_arith
