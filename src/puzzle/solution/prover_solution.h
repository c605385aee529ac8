// A solution of the puzzle: address, nonce, the nonce's commitment and its opening proof,
// with the 137-byte form in which it leaves the prover (169 with a hiding value).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_cursor.h"
#include "base/io_error.h"
#include "base/result.h"
#include "commit/kzg/kzg_commitment.h"
#include "curve/edwards.h"
#include "puzzle/puzzle_error.h"

namespace zuro {

struct PartialSolution {
  EdwardsProjective address;
  uint64_t nonce = 0;
  KZGCommitment commitment;
};

struct ProverSolution {
  PartialSolution partial_solution;
  KZGProof proof;
};

inline constexpr std::size_t kProverSolutionSize = 137;

// Address x, nonce, compressed commitment, then the proof (compressed w, presence byte,
// hiding value when present). A proof that cannot be written reads "could not serialize KZG
// proof"; the address and commitment keep their own texts.
Result<std::vector<uint8_t>, PuzzleError> prover_solution_to_bytes(const ProverSolution& solution);

// Bytes 0 to 87: the address (recovered from x in the prime-order subgroup), the nonce and
// the validated commitment, each failure with its own text.
Result<PartialSolution, IoError> read_partial_solution(ByteCursor& cursor);

// The partial solution, then the proof, whose every failure reads "could not deserialize KZG
// proof". Bytes after the proof are ignored.
Result<ProverSolution, IoError> prover_solution_from_bytes(std::span<const uint8_t> bytes);

struct SolutionText {
  std::string hex;  // lowercase, two digits per byte
  std::vector<uint8_t> bytes;
};

Result<SolutionText, PuzzleError> solution_to_hex(const ProverSolution& solution);

// Either case of hex digits.
Result<ProverSolution, PuzzleError> decode_solution_hex(std::string_view text);

}  // namespace zuro
