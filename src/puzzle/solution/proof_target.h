// The quality of a commitment: u64 max divided by the first 8 bytes (LE) of the double
// SHA-256 of its compressed form. Higher is better; a solution reaches t when its target is
// at or above t.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/io_error.h"
#include "base/result.h"
#include "commit/kzg/kzg_commitment.h"
#include "curve/g1.h"

namespace zuro {

struct NonceTarget {
  uint64_t nonce = 0;
  uint64_t proof_target = 0;

  friend bool operator==(const NonceTarget&, const NonceTarget&) = default;
};

// SHA-256 of SHA-256 of the bytes; the first 8 bytes of that as a little-endian u64.
uint64_t sha256d_u64(std::span<const uint8_t> bytes);

// u64 max / h, and u64 max itself for h = 0.
uint64_t proof_target_of_hash(uint64_t h);

// The commitment's target; fails only when the commitment cannot be written.
Result<uint64_t, IoError> proof_target(const KZGCommitment& commitment);

// The targets of a batch: commitments and nonces taken pairwise in order, up to the end of
// the shorter one; a pair whose commitment cannot be written is skipped.
std::vector<NonceTarget> next_proof_target(std::span<const G1Affine> commitments, std::span<const uint64_t> nonces);

}  // namespace zuro
