// What a pool can tell from decrypted solution bytes without the proving system: the nonce,
// and whether the commitment reaches the target of the job it was submitted for.
#ifndef ZURO_POOL_SOLUTION_SUMMARY_H
#define ZURO_POOL_SOLUTION_SUMMARY_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zuro::pool {

// "nonce N, proof target P reaches target T of job J" (or "does not reach target T of job
// J"), with T the job's own target, not the one the submission names; without a job target,
// says that it is unknown. The proof target is the largest u64 divided by the first 8 bytes
// (little-endian) of SHA-256(SHA-256(the 48-byte commitment at bytes 40 to 87)). The KZG
// proof itself is not checked here.
std::string summarize_solution(const std::vector<uint8_t>& solution, uint32_t job_id,
                               std::optional<uint64_t> job_target);

}  // namespace zuro::pool

#endif  // ZURO_POOL_SOLUTION_SUMMARY_H
