// From a verified solution's text to the record bytes the pool library receives.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "host/pool_set_function.h"

namespace zuro::host {

// The record for one solution: the solution text's bytes encrypted under the pool key, then
// jobId, target and miner name in clear. An error (with its reason) when the key is missing
// or unusable or any piece fails to encrypt: such a solution has no record.
Result<std::vector<uint8_t>, std::string> prepare_submission(std::string_view solution_text, uint64_t target,
                                                             uint32_t job_id, std::string_view public_key_pem,
                                                             std::string_view miner_name);

// Where a submission goes: the record to the pool, and the log lines.
struct SubmitSink {
  std::function<void(std::span<const uint8_t> record)> send_record;
  std::function<void(const std::string& text)> log_notice;
  std::function<void(const std::string& text)> log_error;
};

// Prepares the record, logs "submit proof, target <target>" and sends it; when it cannot be
// prepared, logs the failure and sends nothing. The nonce is inside the solution text and is
// not used. True when a record was sent.
bool submit_solution(std::string_view solution_text, uint64_t target, uint32_t job_id, uint64_t nonce,
                     std::string_view public_key_pem, std::string_view miner_name, const SubmitSink& sink);

inline constexpr int32_t kSetKindSubmit = 2;

// Set kind 2 with the record bytes and their length.
void send_solution(PoolSetFunction set, std::span<const uint8_t> record);

}  // namespace zuro::host
