#include "puzzle/solution/prover_solution.h"

#include <array>

#include "commit/kzg/kzg_encoding.h"
#include "curve/edwards_encoding.h"
#include "curve/edwards_recovery.h"
#include "field/fr_encoding.h"
#include "field/sha256.h"
#include "puzzle/hex_text.h"

namespace zuro {

Result<std::vector<uint8_t>, PuzzleError> prover_solution_to_bytes(const ProverSolution& solution) {
  const PartialSolution& partial = solution.partial_solution;
  std::vector<uint8_t> out;
  out.reserve(kProverSolutionSize + (solution.proof.hiding_value ? kFrByteSize : 0));
  if (auto r = write_edwards_x(partial.address, out); !r) return Err{PuzzleError{to_string(r.error())}};
  std::array<uint8_t, 8> nonce{};
  store_u64_le(partial.nonce, nonce.data());
  out.insert(out.end(), nonce.begin(), nonce.end());
  if (auto r = write_kzg_commitment(partial.commitment, out); !r) return Err{puzzle_error_from_io(r.error())};
  if (!write_kzg_proof(solution.proof, out)) return Err{puzzle_error(kCouldNotSerializeProof)};
  return out;
}

Result<PartialSolution, IoError> read_partial_solution(ByteCursor& cursor) {
  auto x = read_fr(cursor);
  if (!x) return Err{std::move(x).error()};
  auto address = edwards_point_from_x_coordinate(x.value());
  if (!address) return Err{io_error_other(address.error().message)};
  auto nonce = cursor.read_u64_le();
  if (!nonce) return Err{std::move(nonce).error()};
  auto commitment = read_kzg_commitment(cursor);
  if (!commitment) return Err{std::move(commitment).error()};
  return PartialSolution{address.value(), nonce.value(), commitment.value()};
}

Result<ProverSolution, IoError> prover_solution_from_bytes(std::span<const uint8_t> bytes) {
  ByteCursor cursor(bytes);
  auto partial = read_partial_solution(cursor);
  if (!partial) return Err{std::move(partial).error()};
  auto proof = read_kzg_proof(cursor);
  if (!proof) return Err{std::move(proof).error()};
  return ProverSolution{partial.value(), proof.value()};
}

Result<SolutionText, PuzzleError> solution_to_hex(const ProverSolution& solution) {
  auto bytes = prover_solution_to_bytes(solution);
  if (!bytes) return Err{std::move(bytes).error()};
  SolutionText text;
  text.hex = hex_lower(bytes.value());
  text.bytes = std::move(bytes).value();
  return text;
}

Result<ProverSolution, PuzzleError> decode_solution_hex(std::string_view text) {
  auto bytes = hex_to_bytes(text);
  if (!bytes) return Err{std::move(bytes).error()};
  auto solution = prover_solution_from_bytes(bytes.value());
  if (!solution) return Err{puzzle_error_from_io(solution.error())};
  return std::move(solution).value();
}

}  // namespace zuro
