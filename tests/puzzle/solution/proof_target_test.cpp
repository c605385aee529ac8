// Proof targets: the division rule, double SHA-256 against hashlib, and the reference
// commitments' targets.
#include "puzzle/solution/proof_target.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "puzzle/puzzle_test_support.h"
#include "puzzle/solution/prover_solution.h"

namespace zuro {
namespace {

using testing::kReferenceNonces;
using testing::puzzle_vector;
using testing::vector_u64;

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

TEST(ProofTarget, MaximumDividedByHash) {
  const std::pair<uint64_t, uint64_t> cases[] = {
      {0, kMax}, {1, kMax}, {2, kMax / 2}, {3, 6148914691236517205u}, {kMax / 2, 2}, {kMax / 2 + 1, 1}, {kMax, 1},
  };
  for (const auto& [h, target] : cases) EXPECT_EQ(proof_target_of_hash(h), target) << h;
}

TEST(ProofTarget, DoubleSha256AgainstHashlib) {
  // hashlib: sha256(sha256(m)).digest()[:8] as a little-endian integer.
  const std::string abc = "abc";
  EXPECT_EQ(sha256d_u64(std::span(reinterpret_cast<const uint8_t*>(abc.data()), abc.size())), 0x9b72d32dc2428b4fu);
  EXPECT_EQ(sha256d_u64({}), 0xd3591376e2e0f65du);
}

TEST(ProofTarget, ReferenceCommitmentsAndTheBatchWalk) {
  std::vector<G1Affine> commitments;
  std::vector<uint64_t> nonces;
  for (std::size_t n = 0; n < kReferenceNonces; ++n) {
    const std::string i = std::to_string(n);
    const ProverSolution s = decode_solution_hex(puzzle_vector("solution_" + i)).value();
    EXPECT_EQ(proof_target(s.partial_solution.commitment).value(), vector_u64("proof_target_" + i)) << n;
    commitments.push_back(s.partial_solution.commitment.point);
    nonces.push_back(1000 + n);
  }
  const std::vector<NonceTarget> all = next_proof_target(commitments, nonces);
  ASSERT_EQ(all.size(), kReferenceNonces);
  for (std::size_t n = 0; n < kReferenceNonces; ++n) {
    EXPECT_EQ(all[n], (NonceTarget{1000 + n, vector_u64("proof_target_" + std::to_string(n))}));
  }
  // The walk ends with the shorter sequence.
  EXPECT_EQ(next_proof_target(commitments, std::span(nonces).first(2)).size(), 2u);
  EXPECT_EQ(next_proof_target(std::span(commitments).first(1), nonces).size(), 1u);
  EXPECT_TRUE(next_proof_target({}, nonces).empty());
  // The point at infinity writes as 47 zero bytes and 0x40, and has a target like any other.
  std::vector<uint8_t> infinity(47, 0);
  infinity.push_back(0x40);
  const std::vector<NonceTarget> at_infinity = next_proof_target(std::vector<G1Affine>{G1Affine{}}, nonces);
  ASSERT_EQ(at_infinity.size(), 1u);
  EXPECT_EQ(at_infinity[0].proof_target, proof_target_of_hash(sha256d_u64(infinity)));
}

}  // namespace
}  // namespace zuro
