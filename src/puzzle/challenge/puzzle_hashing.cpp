#include "puzzle/challenge/puzzle_hashing.h"

#include <algorithm>

#include "base/le_bytes.h"
#include "base/thread_pool.h"
#include "commit/kzg/kzg_encoding.h"
#include "curve/edwards_encoding.h"
#include "field/fr_encoding.h"
#include "puzzle/challenge/blake2_digests.h"
#include "puzzle/challenge/digest_to_fr.h"

namespace zuro {

namespace {

// Coefficients per task: enough digests to outweigh a task's start-up.
constexpr std::size_t kCoefficientChunk = 256;

Fr coefficient_with(Blake2b512& hasher, const NonceSeed& seed, uint32_t index) {
  std::array<uint8_t, 36> message{};
  std::copy(seed.begin(), seed.end(), message.begin());
  for (int i = 0; i < 4; ++i) message[32 + i] = static_cast<uint8_t>(index >> (8 * i));
  return fr_from_digest512_mod_order(hasher.digest(message));
}

}  // namespace

Fr hash_to_coefficient(const NonceSeed& seed, uint32_t index) {
  Blake2b512 hasher;
  return coefficient_with(hasher, seed, index);
}

DensePolynomial hash_to_polynomial(std::span<const uint8_t> input, uint32_t degree) {
  const NonceSeed seed = blake2s256(input);
  std::vector<Fr> coeffs(uint64_t{degree} + 1);
  parallel_for(0, coeffs.size(), kCoefficientChunk, [&](std::size_t begin, std::size_t end) {
    Blake2b512 hasher;
    for (std::size_t i = begin; i < end; ++i) coeffs[i] = coefficient_with(hasher, seed, static_cast<uint32_t>(i));
  });
  return dense_polynomial_from_coefficients(std::move(coeffs));
}

PuzzleInput puzzle_input(const EpochChallenge& challenge, const EdwardsProjective& address, uint64_t nonce) {
  PuzzleInput input{};
  const EpochInput epoch = epoch_input(challenge.epoch_number, challenge.epoch_block_hash);
  std::copy(epoch.begin(), epoch.end(), input.begin());
  const std::vector<uint8_t> x = edwards_x_to_bytes(address);
  std::copy(x.begin(), x.end(), input.begin() + 36);
  store_u64_le(nonce, input.data() + 68);
  return input;
}

DensePolynomial prover_polynomial(const EpochChallenge& challenge, const EdwardsProjective& address, uint64_t nonce) {
  return hash_to_polynomial(puzzle_input(challenge, address, nonce), challenge.degree());
}

std::vector<NonceSeed> nonce_seeds(const EpochChallenge& challenge, const EdwardsProjective& address,
                                   std::vector<uint64_t> nonces) {
  std::vector<NonceSeed> seeds;
  seeds.reserve(nonces.size());
  for (uint64_t nonce : nonces) seeds.push_back(blake2s256(puzzle_input(challenge, address, nonce)));
  return seeds;
}

Result<Fr, PuzzleError> hash_commitment(const KZGCommitment& commitment) {
  std::vector<uint8_t> bytes;
  if (auto written = kzg_commitment_to_bytes_uncompressed(commitment, bytes); !written) {
    return Err{PuzzleError{to_string(written.error())}};
  }
  if (bytes.size() != 96) return Err{puzzle_error(kInvalidCommitmentLength)};
  return fr_from_digest512_mod_order(blake2b512(bytes));
}

}  // namespace zuro
