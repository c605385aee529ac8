// Hashing inputs to polynomials over Fr: an input to a 32-byte seed (BLAKE2s-256), then the
// seed and each index to one coefficient (BLAKE2b-512 reduced mod r). The GPU expands the
// per-nonce seeds with the same coefficient hash, bit for bit.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "commit/kzg/kzg_commitment.h"
#include "commit/poly/dense_polynomial.h"
#include "curve/edwards.h"
#include "field/fr.h"
#include "puzzle/challenge/epoch_challenge.h"
#include "puzzle/puzzle_error.h"

namespace zuro {

using NonceSeed = std::array<uint8_t, 32>;
using PuzzleInput = std::array<uint8_t, 76>;

inline constexpr std::string_view kInvalidCommitmentLength = "Invalid commitment byte length for hashing";

// BLAKE2b-512 of seed || u32 LE index, read as a little-endian integer mod r.
Fr hash_to_coefficient(const NonceSeed& seed, uint32_t index);

// degree + 1 coefficients hashed from the BLAKE2s-256 seed of the input, in parallel on the
// calling thread's pool, with trailing zeros removed.
DensePolynomial hash_to_polynomial(std::span<const uint8_t> input, uint32_t degree);

// epoch number (u32 LE), block hash, address x-coordinate, nonce (u64 LE).
PuzzleInput puzzle_input(const EpochChallenge& challenge, const EdwardsProjective& address, uint64_t nonce);

// The nonce's polynomial, of the epoch polynomial's degree.
DensePolynomial prover_polynomial(const EpochChallenge& challenge, const EdwardsProjective& address, uint64_t nonce);

// BLAKE2s-256 of each nonce's puzzle input, in nonce order, on the calling thread.
std::vector<NonceSeed> nonce_seeds(const EpochChallenge& challenge, const EdwardsProjective& address,
                                   std::vector<uint64_t> nonces);

// The challenge point of an opening: BLAKE2b-512 of the 96-byte uncompressed commitment, mod r.
Result<Fr, PuzzleError> hash_commitment(const KZGCommitment& commitment);

}  // namespace zuro
