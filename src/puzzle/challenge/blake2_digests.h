// The two BLAKE2 digests of the puzzle, unkeyed and with their full output length:
// BLAKE2s-256 turns a puzzle input into a seed, BLAKE2b-512 a seed and an index into a
// coefficient (and a commitment into a challenge point).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zuro {

std::array<uint8_t, 32> blake2s256(std::span<const uint8_t> bytes);

// A reusable BLAKE2b-512 hasher: the coefficient loops digest thousands of short inputs, so
// each worker keeps one context instead of setting one up per digest.
class Blake2b512 {
 public:
  Blake2b512();
  ~Blake2b512();
  Blake2b512(const Blake2b512&) = delete;
  Blake2b512& operator=(const Blake2b512&) = delete;

  std::array<uint8_t, 64> digest(std::span<const uint8_t> bytes);

 private:
  void* context_;  // EVP_MD_CTX, kept out of this header
};

std::array<uint8_t, 64> blake2b512(std::span<const uint8_t> bytes);

}  // namespace zuro
