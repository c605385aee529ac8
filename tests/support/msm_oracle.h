// Random subgroup points with known discrete logarithms, and two references for a
// multi-scalar product that share no code with the bucket method: the naive sum of
// double-and-add products, and (sum of s_i k_i mod r) * G computed with GMP.
#pragma once

#include <gmpxx.h>

#include <mutex>
#include <random>
#include <span>
#include <vector>

#include "base/thread_pool.h"
#include "curve/g1.h"
#include "curve/glv.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {

// B_i = k_i * G for random k_i.
struct KnownPoints {
  std::vector<Fr> logs;
  std::vector<G1Affine> points;
};

inline KnownPoints make_known_points(std::size_t n, std::mt19937_64& rng) {
  KnownPoints out;
  for (std::size_t i = 0; i < n; ++i) out.logs.push_back(random_fr(rng));
  std::vector<G1Projective> proj(n);
  const G1Projective g = g1_from_affine(kG1Generator);
  parallel_for(0, n, 256, [&](std::size_t lo, std::size_t hi) {
    for (std::size_t i = lo; i < hi; ++i) proj[i] = g1_mul_glv(g, out.logs[i]);
  });
  out.points = g1_batch_normalize(std::move(proj));
  return out;
}

// The 16384 shared points of the MSM tests, built once per test program.
inline const KnownPoints& shared_points() {
  static const KnownPoints points = [] {
    TestRng rng = shared_rng("msm points");
    return make_known_points(16384, rng);
  }();
  return points;
}

inline std::vector<Uint256> random_scalars(std::size_t n, std::mt19937_64& rng) {
  std::vector<Uint256> out(n);
  for (auto& s : out) s = random_below_modulus<FrConfig>(rng);
  return out;
}

// sum of g1_mul_bits(B_i, s_i) over the shorter of the two sequences.
inline G1Affine naive_msm(std::span<const G1Affine> bases, std::span<const Uint256> scalars) {
  const std::size_t n = std::min(bases.size(), scalars.size());
  std::mutex lock;
  G1Projective total = g1_zero();
  parallel_for(0, n, 64, [&](std::size_t lo, std::size_t hi) {
    G1Projective part = g1_zero();
    for (std::size_t i = lo; i < hi; ++i) g1_add_assign(part, g1_mul_bits(bases[i], scalars[i]));
    std::lock_guard<std::mutex> guard(lock);
    g1_add_assign(total, part);
  });
  return g1_to_affine(total);
}

// (sum of s_i k_i mod r) * G for bases B_i = k_i G.
inline G1Affine msm_by_logs(std::span<const Fr> logs, std::span<const Uint256> scalars) {
  const mpz_class r = fr_modulus();
  mpz_class sum = 0;
  for (std::size_t i = 0; i < std::min(logs.size(), scalars.size()); ++i) sum += value_of(logs[i]) * to_mpz(scalars[i]);
  sum %= r;
  return g1_to_affine(g1_mul_bits(kG1Generator, from_mpz<4>(sum)));
}

}  // namespace zuro::testing
