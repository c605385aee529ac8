#include "puzzle/solution/proof_target.h"

#include <algorithm>
#include <limits>

#include "base/le_bytes.h"
#include "commit/kzg/kzg_encoding.h"
#include "field/sha256.h"

namespace zuro {

uint64_t sha256d_u64(std::span<const uint8_t> bytes) {
  const std::array<uint8_t, 32> first = sha256(bytes);
  const std::array<uint8_t, 32> second = sha256(first);
  return load_u64_le(second.data());
}

uint64_t proof_target_of_hash(uint64_t h) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  return h == 0 ? kMax : kMax / h;
}

Result<uint64_t, IoError> proof_target(const KZGCommitment& commitment) {
  auto bytes = kzg_commitment_to_bytes(commitment);
  if (!bytes) return Err{std::move(bytes).error()};
  return proof_target_of_hash(sha256d_u64(bytes.value()));
}

std::vector<NonceTarget> next_proof_target(std::span<const G1Affine> commitments, std::span<const uint64_t> nonces) {
  const std::size_t pairs = std::min(commitments.size(), nonces.size());
  std::vector<NonceTarget> targets;
  targets.reserve(pairs);
  for (std::size_t i = 0; i < pairs; ++i) {
    auto target = proof_target(KZGCommitment{commitments[i]});
    if (!target) continue;
    targets.push_back(NonceTarget{nonces[i], target.value()});
  }
  return targets;
}

}  // namespace zuro
