// Proving and verifying against the Python reference's solutions, and the answers of
// verify for targets, hiding values and altered solutions.
#include "puzzle/key/prove.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "puzzle/puzzle_test_support.h"
#include "puzzle/solution/proof_target.h"

namespace zuro {
namespace {

using testing::kReferenceNonces;
using testing::proved_reference_solution;
using testing::puzzle_vector;
using testing::reference_payload;
using testing::shared_puzzle;
using testing::vector_u64;

TEST(ProveVerify, ProvedSolutionsMatchTheReferenceAndVerify) {
  const EpochPayload& p = reference_payload();
  for (std::size_t n = 0; n < kReferenceNonces; ++n) {
    SCOPED_TRACE(n);
    const std::string i = std::to_string(n);
    const ProverSolution& s = proved_reference_solution(n);
    EXPECT_EQ(solution_to_hex(s).value().hex, puzzle_vector("solution_" + i));
    const uint64_t target = vector_u64("proof_target_" + i);
    EXPECT_EQ(proof_target(s.partial_solution.commitment).value(), target);
    EXPECT_TRUE(verify(shared_puzzle().verifying_key(), s, p.challenge, target).value());
  }
}

TEST(ProveVerify, TargetsAtTheBoundary) {
  const EpochPayload& p = reference_payload();
  const ProverSolution& s = proved_reference_solution(0);
  const uint64_t target = vector_u64("proof_target_0");
  ASSERT_GT(target, 1u);
  const KZGVerifierKey& vk = shared_puzzle().verifying_key();
  EXPECT_TRUE(verify(vk, s, p.challenge, 0).value());
  EXPECT_TRUE(verify(vk, s, p.challenge, target - 1).value());
  for (uint64_t above : {target + 1, std::numeric_limits<uint64_t>::max()}) {
    auto checked = verify(vk, s, p.challenge, above);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message, "Prover puzzle does not meet the proof target requirements.");
  }
  // A minimum one above the target fails before the opening, with both numbers.
  auto below = prove(shared_puzzle(), p.challenge, p.address, s.partial_solution.nonce, target + 1);
  ASSERT_FALSE(below);
  EXPECT_EQ(below.error().message, "Prover solution was below the necessary proof target (" + std::to_string(target) +
                                       " < " + std::to_string(target + 1) + ")");
  // A minimum equal to the target gives the full solution.
  const ProverSolution& s1 = proved_reference_solution(1);
  const uint64_t target1 = vector_u64("proof_target_1");
  auto at = prove(shared_puzzle(), p.challenge, p.address, s1.partial_solution.nonce, target1);
  ASSERT_TRUE(at);
  EXPECT_EQ(prover_solution_to_bytes(at.value()).value(), prover_solution_to_bytes(s1).value());
}

TEST(ProveVerify, AlteredSolutionsAreRejected) {
  const EpochPayload& p = reference_payload();
  const KZGVerifierKey& vk = shared_puzzle().verifying_key();
  const ProverSolution& s = proved_reference_solution(0);

  // A hiding value answers false before any target check or pairing.
  ProverSolution hiding = s;
  hiding.proof.hiding_value = kFrZero;
  EXPECT_FALSE(verify(vk, hiding, p.challenge, 0).value());
  EXPECT_FALSE(verify(vk, hiding, p.challenge, std::numeric_limits<uint64_t>::max()).value());

  ProverSolution other_nonce = s;
  other_nonce.partial_solution.nonce += 1;
  EXPECT_FALSE(verify(vk, other_nonce, p.challenge, 0).value());

  ProverSolution other_proof = s;
  other_proof.proof = proved_reference_solution(1).proof;
  EXPECT_FALSE(verify(vk, other_proof, p.challenge, 0).value());

  // Another epoch: same degree, another block hash.
  const EpochChallenge other_epoch =
      new_epoch_challenge(p.challenge.epoch_number + 1, p.challenge.epoch_block_hash, 8191).value();
  EXPECT_FALSE(verify(vk, s, other_epoch, 0).value());
}

TEST(ProveVerify, VerifierPuzzleRefusesToProve) {
  const EpochPayload& p = reference_payload();
  const CoinbasePuzzle verifier = CoinbasePuzzle::verifier(std::make_shared<const KZGVerifierKey>());
  EXPECT_FALSE(verifier.is_prover());
  auto proved = prove(verifier, p.challenge, p.address, 0, std::nullopt);
  ASSERT_FALSE(proved);
  EXPECT_EQ(proved.error().message, "Cannot prove the coinbase puzzle with a verifier");
}

TEST(ProveVerify, ChallengeOffTheKeysDomainIsAnError) {
  // Degree 4095 has an 8192-point product domain; the key's has 16384 points.
  const EpochPayload& p = reference_payload();
  const EpochChallenge small = new_epoch_challenge(1, kFrOne, 4095).value();
  auto proved = prove(shared_puzzle(), small, p.address, 0, std::nullopt);
  ASSERT_FALSE(proved);
  EXPECT_EQ(proved.error().message,
            "Epoch challenge of degree 4095 has 8192 evaluations, the proving key's domain 16384");
}

}  // namespace
}  // namespace zuro
