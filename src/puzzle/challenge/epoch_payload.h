// The job payload: the epoch challenge's 40-byte form (epoch number, block hash, degree)
// followed by the reward address's x-coordinate, 72 bytes, carried as 144 hex digits.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/io_error.h"
#include "base/result.h"
#include "curve/edwards.h"
#include "puzzle/challenge/epoch_challenge.h"
#include "puzzle/puzzle_error.h"

namespace zuro {

inline constexpr std::size_t kEpochPayloadSize = 72;

// The largest degree a payload may announce. Its degree is untrusted and the challenge costs
// hashing and memory in proportion to it, while no degree above this one can be searched.
inline constexpr uint32_t kMaxPayloadDegree = 8191;

struct EpochPayload {
  EpochChallenge challenge;
  EdwardsProjective address;
};

// Reads the payload front to back; bytes after it are ignored. A degree above
// kMaxPayloadDegree is refused before any hashing ("Degree N is above the largest supported
// degree 8191"); 0 and 2^31 - 1 and up keep the product domain's own refusals.
Result<EpochPayload, IoError> read_epoch_challenge(std::span<const uint8_t> bytes);

// The payload from its hex text (either case).
Result<EpochPayload, PuzzleError> decode_epoch_hex(std::string_view text);

}  // namespace zuro
