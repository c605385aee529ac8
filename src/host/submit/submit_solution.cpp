#include "host/submit/submit_solution.h"

#include <cinttypes>
#include <cstdio>

#include "host/submit/rsa_encrypt.h"
#include "host/submit/submit_record.h"
#include "host/text/hex.h"

namespace zuro::host {

Result<std::vector<uint8_t>, std::string> prepare_submission(std::string_view solution_text, uint64_t target,
                                                             uint32_t job_id, std::string_view public_key_pem,
                                                             std::string_view miner_name) {
  const std::vector<uint8_t> solution = hex_decode(solution_text);
  auto encrypted = rsa_encrypt(solution, public_key_pem);
  if (!encrypted) return Err{std::move(encrypted.error())};
  return build_submit_record(job_id, encrypted.value(), target, miner_name);
}

bool submit_solution(std::string_view solution_text, uint64_t target, uint32_t job_id, uint64_t /*nonce*/,
                     std::string_view public_key_pem, std::string_view miner_name, const SubmitSink& sink) {
  auto record = prepare_submission(solution_text, target, job_id, public_key_pem, miner_name);
  char line[160];
  if (!record) {
    std::snprintf(line, sizeof line, "submit proof failed, target %" PRIu64 ", job %" PRIu32 ": ", target, job_id);
    if (sink.log_error) sink.log_error(line + record.error());
    return false;
  }
  std::snprintf(line, sizeof line, "submit proof, target %" PRIu64, target);
  if (sink.log_notice) sink.log_notice(line);
  if (sink.send_record) sink.send_record(record.value());
  return true;
}

void send_solution(PoolSetFunction set, std::span<const uint8_t> record) {
  set(kSetKindSubmit, record.data(), static_cast<int64_t>(record.size()));
}

}  // namespace zuro::host
