#include "solution_summary.h"

#include <openssl/evp.h>

#include <limits>

namespace zuro::pool {

namespace {

constexpr size_t kNonceOffset = 32;
constexpr size_t kCommitmentOffset = 40;
constexpr size_t kCommitmentSize = 48;

uint64_t read_u64_le(const uint8_t* bytes) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= uint64_t{bytes[i]} << (8 * i);
  return value;
}

bool sha256(const uint8_t* bytes, size_t size, uint8_t digest[32]) {
  unsigned int digest_size = 0;
  return EVP_Digest(bytes, size, digest, &digest_size, EVP_sha256(), nullptr) == 1 && digest_size == 32;
}

}  // namespace

std::string summarize_solution(const std::vector<uint8_t>& solution, uint32_t job_id,
                               std::optional<uint64_t> job_target) {
  if (solution.size() < kCommitmentOffset + kCommitmentSize) {
    return "solution too short (" + std::to_string(solution.size()) + " bytes)";
  }
  std::string text = "nonce " + std::to_string(read_u64_le(solution.data() + kNonceOffset));
  uint8_t first[32];
  uint8_t second[32];
  if (!sha256(solution.data() + kCommitmentOffset, kCommitmentSize, first) || !sha256(first, sizeof first, second)) {
    return text + ", proof target unknown (no SHA-256)";
  }
  const uint64_t h = read_u64_le(second);
  const uint64_t proof_target =
      h == 0 ? std::numeric_limits<uint64_t>::max() : std::numeric_limits<uint64_t>::max() / h;
  text += ", proof target " + std::to_string(proof_target);
  if (!job_target) return text + "; job " + std::to_string(job_id) + " was not delivered here, its target is unknown";
  text += proof_target >= *job_target ? " reaches target " : " does not reach target ";
  return text + std::to_string(*job_target) + " of job " + std::to_string(job_id);
}

}  // namespace zuro::pool
