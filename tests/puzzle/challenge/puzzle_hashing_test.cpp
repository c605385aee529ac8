// Seeds, coefficients and challenge points against the Python reference's hashlib values.
#include "puzzle/challenge/puzzle_hashing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/sha256.h"
#include "puzzle/puzzle_test_support.h"
#include "puzzle/solution/prover_solution.h"

namespace zuro {
namespace {

using testing::kReferenceNonces;
using testing::puzzle_vector;
using testing::reference_payload;
using testing::vector_bytes;
using testing::vector_fr;
using testing::vector_u64;

std::string nth(const char* name, std::size_t n) { return std::string(name) + "_" + std::to_string(n); }

TEST(PuzzleHashing, NonceSeedsInNonceOrder) {
  const EpochPayload& p = reference_payload();
  std::vector<uint64_t> nonces;
  for (std::size_t n = 0; n < kReferenceNonces; ++n) nonces.push_back(vector_u64(nth("nonce", n)));
  nonces.push_back(nonces.front());  // repeats are hashed again, in place
  const std::vector<NonceSeed> seeds = nonce_seeds(p.challenge, p.address, nonces);
  ASSERT_EQ(seeds.size(), nonces.size());
  for (std::size_t n = 0; n < kReferenceNonces; ++n)
    EXPECT_EQ(hex_lower(seeds[n]), puzzle_vector(nth("nonce_seed", n)));
  EXPECT_EQ(seeds.back(), seeds.front());
  EXPECT_TRUE(nonce_seeds(p.challenge, p.address, {}).empty());
}

TEST(PuzzleHashing, ProverPolynomialIsTheCoefficientHashOfTheNonceSeed) {
  const EpochPayload& p = reference_payload();
  const uint64_t nonce = vector_u64("nonce_2");
  const DensePolynomial poly = prover_polynomial(p.challenge, p.address, nonce);
  ASSERT_EQ(poly.coeffs.size(), 8192u);
  EXPECT_EQ(poly.coeffs[8191], vector_fr("prover_coefficient_8191_2"));
  const NonceSeed seed = nonce_seeds(p.challenge, p.address, {nonce}).front();
  for (uint32_t k : {0u, 1u, 255u, 256u, 4096u, 8190u, 8191u}) {
    EXPECT_EQ(poly.coeffs[k], hash_to_coefficient(seed, k)) << k;
  }
  // The puzzle input is the epoch input, x and the nonce; its BLAKE2s seed is the nonce seed.
  const PuzzleInput input = puzzle_input(p.challenge, p.address, nonce);
  const std::vector<uint8_t> payload = vector_bytes("payload");
  EXPECT_EQ(std::vector<uint8_t>(input.begin(), input.begin() + 36),
            std::vector<uint8_t>(payload.begin(), payload.begin() + 36));
  EXPECT_EQ(hash_to_polynomial(input, 8191).coeffs, poly.coeffs);
  // Deterministic: the same inputs give the same polynomial again.
  EXPECT_EQ(prover_polynomial(p.challenge, p.address, nonce).coeffs, poly.coeffs);
}

TEST(PuzzleHashing, HashToPolynomialOfSmallDegrees) {
  // The same input and seed: a lower degree is a prefix of a higher one.
  const std::vector<uint8_t> input = {1, 2, 3};
  const DensePolynomial big = hash_to_polynomial(input, 600);
  for (uint32_t degree : {0u, 1u, 255u, 256u, 257u}) {
    const DensePolynomial small = hash_to_polynomial(input, degree);
    ASSERT_EQ(small.coeffs.size(), degree + 1u);
    EXPECT_TRUE(std::equal(small.coeffs.begin(), small.coeffs.end(), big.coeffs.begin())) << degree;
  }
}

TEST(PuzzleHashing, ChallengePointOfReferenceCommitments) {
  for (std::size_t n = 0; n < kReferenceNonces; ++n) {
    const ProverSolution s = decode_solution_hex(puzzle_vector(nth("solution", n))).value();
    EXPECT_EQ(hash_commitment(s.partial_solution.commitment).value(), vector_fr(nth("challenge_point", n))) << n;
  }
}

}  // namespace
}  // namespace zuro
