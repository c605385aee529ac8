#include "commit/kzg/kzg_open.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "base/ceil_log2.h"
#include "base/thread_pool.h"
#include "commit/kzg/kzg_commit.h"
#include "commit/poly/dense_polynomial.h"
#include "field/fr_batch_inverse.h"

namespace zuro {

namespace {

CommitmentError anyhow(std::string_view text) { return CommitmentError::AnyhowError{std::string(text)}; }

// body(i) for every i below n, in parallel chunks on the calling thread's pool.
template <class Body>
void for_each_index(std::size_t n, Body&& body) {
  const std::size_t chunk = std::max<std::size_t>(1, n / current_num_threads());
  parallel_for(0, n, chunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) body(i);
  });
}

}  // namespace

Result<KZGProof, CommitmentError> kzg_open_lagrange(const LagrangeBasis& basis, std::span<const Fr> domain_elements,
                                                    std::span<const Fr> evaluations, const Fr& point, const Fr& value) {
  const uint64_t n = evaluations.size();
  const uint64_t basis_size = basis.lagrange_points.size();
  if (basis_size < n) return Err{CommitmentError::TooManyCoefficients{n, basis_size}};
  if (evaluate_vanishing_polynomial(basis.domain, point).is_zero()) return Err{anyhow(kPointInDomain)};
  const auto padded = checked_next_power_of_two(n);
  if (!padded) return Err{anyhow(kEvaluationsTooLarge)};
  if (*padded != basis_size) return Err{anyhow(kEvaluationsLengthMismatch)};

  std::vector<Fr> quotient(domain_elements.size());
  for_each_index(quotient.size(), [&](std::size_t i) {
    quotient[i] = domain_elements[i];
    fr_sub_assign(quotient[i], point);
  });
  fr_batch_inverse(quotient);
  if (quotient.size() != n) stop_on_length_mismatch(quotient.size(), n);
  for_each_index(quotient.size(), [&](std::size_t i) {
    Fr numerator = evaluations[i];
    fr_sub_assign(numerator, value);
    fr_mul_in_place(quotient[i], numerator);
  });

  const std::atomic<bool> never_stop{false};
  auto witness = kzg_commit_lagrange(basis, quotient, std::nullopt, never_stop, nullptr);
  if (!witness) return Err{std::move(witness).error()};
  return KZGProof{witness.value().first.point, std::nullopt};
}

}  // namespace zuro
