#include "commit/kzg/kzg_commit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/ceil_log2.h"
#include "base/invariant_stop.h"
#include "base/thread_pool.h"
#include "commit/msm/msm.h"

namespace zuro {

namespace {

[[noreturn]] void stop_on_size_mismatch(uint64_t padded, uint64_t basis_size) {
  stop_on_unequal("the basis size must be the next power of two of the number of evaluations", padded, basis_size);
}

// Canonical integers of the coefficients, converted in parallel.
std::vector<Uint256> coefficients_to_bigints(std::span<const Fr> coeffs) {
  std::vector<Uint256> out(coeffs.size());
  const std::size_t chunk = std::max<std::size_t>(1, coeffs.size() / current_num_threads());
  parallel_for(0, coeffs.size(), chunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) out[i] = fr_to_uint(coeffs[i]);
  });
  return out;
}

}  // namespace

Result<std::pair<KZGCommitment, KZGRandomness>, CommitmentError> kzg_commit_lagrange(
    const LagrangeBasis& basis, std::span<const Fr> evaluations, std::optional<uint64_t> hiding_bound,
    const std::atomic<bool>& terminator, RandomSource* rng) {
  const std::span<const G1Affine> points = basis.lagrange_points.span();
  const uint64_t n = evaluations.size();
  const uint64_t basis_size = points.size();
  if (basis_size < n) return Err{CommitmentError::TooManyCoefficients{n, basis_size}};
  const auto padded = checked_next_power_of_two(n);
  if (!padded) return Err{CommitmentError::LagrangeBasisSizeIsTooLarge{}};
  if (*padded != basis_size) stop_on_size_mismatch(*padded, basis_size);

  const std::vector<Uint256> scalars = scalars_to_bigints(evaluations);
  G1Projective commitment = batched_msm(points, scalars);
  if (terminator.load()) return Err{CommitmentError::Terminated{}};

  DensePolynomial blinding;
  if (hiding_bound) {
    if (rng == nullptr) return Err{CommitmentError::MissingRng{}};
    // Degree b + 1 means b + 2 coefficients; a bound that cannot be held stops here rather
    // than wrapping around to a small polynomial.
    const uint64_t b = *hiding_bound;
    if (b > std::vector<Fr>().max_size() - 2) stop_on_broken_invariant("capacity overflow");
    blinding = random_dense_polynomial(b + 1, *rng);
    const uint64_t degree = blinding.degree();
    const uint64_t num_powers = basis.gamma_powers.size();
    if (degree == 0) return Err{CommitmentError::HidingBoundIsZero{}};
    if (degree >= num_powers) return Err{CommitmentError::HidingBoundToolarge{degree, num_powers}};
  }

  const std::vector<Uint256> blinding_scalars = coefficients_to_bigints(blinding.coeffs);
  const G1Affine random_part = g1_to_affine(batched_msm(basis.gamma_powers.span(), blinding_scalars));
  if (terminator.load()) return Err{CommitmentError::Terminated{}};

  g1_add_assign_mixed(commitment, random_part);
  return std::pair{KZGCommitment{g1_to_affine(commitment)}, KZGRandomness{std::move(blinding)}};
}

}  // namespace zuro
