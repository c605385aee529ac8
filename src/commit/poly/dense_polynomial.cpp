#include "commit/poly/dense_polynomial.h"

#include <limits>
#include <utility>

#include "base/invariant_stop.h"
#include "base/thread_pool.h"
#include "field/fr_random.h"

namespace zuro {

namespace {

// Scheduling only: products per task of the parallel sum.
constexpr std::size_t kTermsPerTask = 4096;

}  // namespace

void stop_on_length_mismatch(std::size_t left, std::size_t right) {
  stop_on_unequal("iterators must have the same length", left, right);
}

bool DensePolynomial::is_zero() const {
  for (const Fr& c : coeffs) {
    if (!c.is_zero()) return false;
  }
  return true;
}

uint64_t DensePolynomial::degree() const {
  if (is_zero()) return 0;
  if (coeffs.back().is_zero()) {
    stop_on_broken_invariant("assertion failed: self.coeffs.last().map_or(false, |coeff| !coeff.is_zero())");
  }
  return coeffs.size() - 1;
}

DensePolynomial dense_polynomial_from_coefficients(std::vector<Fr> coeffs) {
  while (!coeffs.empty() && coeffs.back().is_zero()) coeffs.pop_back();
  return DensePolynomial{std::move(coeffs)};
}

DensePolynomial random_dense_polynomial(uint64_t degree, RandomSource& source) {
  // A count that wraps or cannot be held is refused rather than silently shrunk.
  if (degree >= std::vector<Fr>().max_size()) stop_on_broken_invariant("capacity overflow");
  return dense_polynomial_from_coefficients(random_fr_vec(static_cast<std::size_t>(degree) + 1, source));
}

Fr evaluate_dense_polynomial(const DensePolynomial& p, const Fr& x) {
  if (p.is_zero()) return kFrZero;
  if (x.is_zero()) return p.coeffs[0];
  const uint64_t degree = p.degree();
  std::vector<Fr> powers;
  powers.reserve(degree + 1);
  Fr power = kFrOne;
  for (uint64_t i = 0; i <= degree; ++i) {
    powers.push_back(power);
    fr_mul_in_place(power, x);
  }
  if (powers.size() != p.coeffs.size()) stop_on_length_mismatch(powers.size(), p.coeffs.size());

  const std::size_t tasks = (powers.size() + kTermsPerTask - 1) / kTermsPerTask;
  std::vector<Fr> partial(tasks, kFrZero);
  parallel_for(0, powers.size(), kTermsPerTask, [&](std::size_t begin, std::size_t end) {
    Fr sum = kFrZero;
    for (std::size_t i = begin; i < end; ++i) fr_add_assign(sum, fr_mul(powers[i], p.coeffs[i]));
    partial[begin / kTermsPerTask] = sum;
  });
  Fr total = kFrZero;
  for (const Fr& s : partial) fr_add_assign(total, s);
  return total;
}

}  // namespace zuro
