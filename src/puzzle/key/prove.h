// Proves one nonce on the CPU (commitment and opening) and verifies a solution.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "commit/kzg/kzg_verifier_key.h"
#include "curve/edwards.h"
#include "puzzle/challenge/epoch_challenge.h"
#include "puzzle/key/coinbase_puzzle.h"
#include "puzzle/puzzle_error.h"
#include "puzzle/solution/prover_solution.h"

namespace zuro {

inline constexpr std::string_view kCannotProveWithVerifier = "Cannot prove the coinbase puzzle with a verifier";
inline constexpr std::string_view kBelowProofTargetRequirement =
    "Prover puzzle does not meet the proof target requirements.";

// The commitment C to p e over the key's Lagrange basis (p the nonce's prover polynomial, e
// the epoch polynomial) and its opening at z = hash_commitment(C). With a minimum, a nonce
// whose target falls short fails before the opening: "Prover solution was below the
// necessary proof target (T < M)". A challenge whose evaluations are not on the key's
// product domain is refused with an error instead of reaching the pointwise product.
Result<ProverSolution, PuzzleError> prove(const CoinbasePuzzle& puzzle, const EpochChallenge& challenge,
                                          const EdwardsProjective& address, uint64_t nonce,
                                          std::optional<uint64_t> minimum_proof_target);

// False for a proof with a hiding value and for a failed pairing check; an error when the
// commitment's target is below proof_target.
Result<bool, PuzzleError> verify(const KZGVerifierKey& verifying_key, const ProverSolution& solution,
                                 const EpochChallenge& challenge, uint64_t proof_target);

}  // namespace zuro
