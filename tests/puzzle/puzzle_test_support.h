// Shared by the puzzle tests: the known answers of tests/reference/puzzle_reference.py
// (tests/data/puzzle_vectors.txt), the payload they start from, and the proving key, built
// once per test program because the inverse FFT over 16384 G1 points dominates everything.
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/challenge/epoch_payload.h"
#include "puzzle/hex_text.h"
#include "puzzle/key/coinbase_puzzle.h"
#include "puzzle/key/prove.h"
#include "puzzle/key/setup_coinbase_puzzle.h"
#include "support/gmp_oracle.h"

namespace zuro::testing {

inline constexpr std::size_t kReferenceNonces = 3;

inline const std::map<std::string, std::string>& puzzle_vectors() {
  static const std::map<std::string, std::string> vectors = [] {
    std::map<std::string, std::string> out;
    std::ifstream in(std::string(ZURO_TEST_DATA_DIR) + "/puzzle_vectors.txt");
    std::string name, value;
    while (in >> name >> value) out[name] = value;
    return out;
  }();
  return vectors;
}

inline const std::string& puzzle_vector(const std::string& name) {
  const auto& vectors = puzzle_vectors();
  const auto it = vectors.find(name);
  if (it == vectors.end()) {
    ADD_FAILURE() << "no known answer named " << name;
    static const std::string empty;
    return empty;
  }
  return it->second;
}

inline Fr vector_fr(const std::string& name) { return fr_of(mpz_class(puzzle_vector(name))); }
inline uint64_t vector_u64(const std::string& name) { return std::stoull(puzzle_vector(name), nullptr, 16); }
inline std::vector<uint8_t> vector_bytes(const std::string& name) { return hex_to_bytes(puzzle_vector(name)).value(); }

// The reference payload decoded once: 8192 hashes and one FFT.
inline const EpochPayload& reference_payload() {
  static const EpochPayload payload = decode_epoch_hex(puzzle_vector("payload")).value();
  return payload;
}

inline const CoinbasePuzzle& shared_puzzle() {
  static const CoinbasePuzzle puzzle = setup_coinbase_puzzle().value();
  return puzzle;
}

// The solution our prover gives for reference nonce n (no minimum), computed once.
inline const ProverSolution& proved_reference_solution(std::size_t n) {
  static std::mutex mutex;
  static std::array<std::optional<ProverSolution>, kReferenceNonces> solutions;
  std::lock_guard lock(mutex);
  if (!solutions[n]) {
    const EpochPayload& payload = reference_payload();
    solutions[n] = prove(shared_puzzle(), payload.challenge, payload.address, vector_u64("nonce_" + std::to_string(n)),
                         std::nullopt)
                       .value();
  }
  return *solutions[n];
}

}  // namespace zuro::testing
