#include "puzzle/key/prove.h"

#include <atomic>
#include <string>

#include "commit/domain/fft.h"
#include "commit/kzg/kzg_check.h"
#include "commit/kzg/kzg_commit.h"
#include "commit/kzg/kzg_encoding.h"
#include "commit/kzg/kzg_open.h"
#include "commit/kzg/lagrange_basis.h"
#include "commit/poly/domain_evaluations.h"
#include "puzzle/challenge/puzzle_hashing.h"
#include "puzzle/solution/proof_target.h"

namespace zuro {

namespace {

// The commitment is never interrupted.
const std::atomic<bool> kNeverStop{false};

}  // namespace

Result<ProverSolution, PuzzleError> prove(const CoinbasePuzzle& puzzle, const EpochChallenge& challenge,
                                          const EdwardsProjective& address, uint64_t nonce,
                                          std::optional<uint64_t> minimum_proof_target) {
  const CoinbaseProvingKey* key = puzzle.proving_key();
  if (key == nullptr) return Err{puzzle_error(kCannotProveWithVerifier)};
  const EvaluationDomain& domain = key->product_domain;
  // The pointwise product needs the epoch's values on exactly the key's domain; a challenge
  // of another degree would otherwise stop the process there.
  const std::size_t epoch_values = challenge.epoch_evaluations.evaluations.size();
  if (epoch_values != domain.size || challenge.epoch_polynomial.coeffs.size() > domain.size) {
    return Err{PuzzleError{"Epoch challenge of degree " + std::to_string(challenge.degree()) + " has " +
                           std::to_string(epoch_values) + " evaluations, the proving key's domain " +
                           std::to_string(domain.size)}};
  }

  const DensePolynomial p = prover_polynomial(challenge, address, nonce);
  const std::vector<Fr> p_evaluations = fft_with_precomputation(domain, p.coeffs, key->fft_precomputation);
  const std::vector<Fr> product = mul_evaluations(domain, p_evaluations, challenge.epoch_evaluations.evaluations);

  const LagrangeBasis basis{G1AffinePoints::view(key->lagrange_basis), G1AffinePoints{}, domain};
  auto committed = kzg_commit_lagrange(basis, product, std::nullopt, kNeverStop, nullptr);
  if (!committed) return Err{PuzzleError{to_string(committed.error())}};
  const KZGCommitment commitment = committed.value().first;

  if (minimum_proof_target) {
    auto target = proof_target(commitment);
    if (!target) return Err{puzzle_error_from_io(target.error())};
    if (target.value() < *minimum_proof_target) {
      return Err{PuzzleError{"Prover solution was below the necessary proof target (" + std::to_string(target.value()) +
                             " < " + std::to_string(*minimum_proof_target) + ")"}};
    }
  }

  auto z = hash_commitment(commitment);
  if (!z) return Err{std::move(z).error()};
  const Fr v =
      fr_mul(evaluate_dense_polynomial(p, z.value()), evaluate_dense_polynomial(challenge.epoch_polynomial, z.value()));
  auto proof = kzg_open_lagrange(basis, key->product_domain_elements, product, z.value(), v);
  if (!proof) return Err{PuzzleError{to_string(proof.error())}};
  return ProverSolution{PartialSolution{address, nonce, commitment}, proof.value()};
}

Result<bool, PuzzleError> verify(const KZGVerifierKey& verifying_key, const ProverSolution& solution,
                                 const EpochChallenge& challenge, uint64_t proof_target) {
  if (solution.proof.hiding_value) return false;
  const PartialSolution& partial = solution.partial_solution;
  auto bytes = kzg_commitment_to_bytes(partial.commitment);
  if (!bytes) return Err{puzzle_error_from_io(bytes.error())};
  const uint64_t h = sha256d_u64(bytes.value());
  uint64_t product = 0;
  if (h != 0 && __builtin_mul_overflow(h, proof_target, &product)) {
    return Err{puzzle_error(kBelowProofTargetRequirement)};
  }

  const DensePolynomial p = prover_polynomial(challenge, partial.address, partial.nonce);
  auto z = hash_commitment(partial.commitment);
  if (!z) return Err{std::move(z).error()};
  const Fr v =
      fr_mul(evaluate_dense_polynomial(challenge.epoch_polynomial, z.value()), evaluate_dense_polynomial(p, z.value()));
  auto checked = kzg_check(verifying_key, partial.commitment, z.value(), v, solution.proof);
  if (!checked) return Err{PuzzleError{to_string(checked.error())}};
  return checked.value();
}

}  // namespace zuro
