// Scalar helpers shared by the transform and polynomial tests and the benchmarks.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "support/gmp_oracle.h"

namespace zuro::testing {

inline std::vector<Fr> random_fr_vector(std::size_t n, std::mt19937_64& rng) {
  std::vector<Fr> v(n);
  for (Fr& x : v) x = random_fr(rng);
  return v;
}

// Horner's rule, lowest-degree coefficient first: the plain evaluation the transforms must match.
inline Fr horner(const std::vector<Fr>& coeffs, const Fr& x) {
  Fr acc = kFrZero;
  for (auto it = coeffs.rbegin(); it != coeffs.rend(); ++it) {
    fr_mul_in_place(acc, x);
    fr_add_assign(acc, *it);
  }
  return acc;
}

}  // namespace zuro::testing
