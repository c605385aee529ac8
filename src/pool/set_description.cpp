#include "set_description.h"

#include <cstring>
#include <mutex>

#include "delivered_jobs.h"
#include "pool_config.h"
#include "pool_hex.h"
#include "solution_summary.h"
#include "submission_decrypt.h"
#include "submit_record.h"

namespace zuro::pool {

namespace {

// Longest NUL-terminated texts read: a job payload of the largest size, and a ratio line.
constexpr size_t kLongestPayloadText = 2 * 0x100000;
constexpr size_t kLongestShortText = 4096;

// Control characters are shown escaped so that each event stays one line.
std::string printable(const char* text, size_t size) {
  std::string shown;
  shown.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      shown += '?';
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string counted_text(const void* data, int64_t length) {
  if (data == nullptr || length <= 0) return {};
  return printable(static_cast<const char*>(data), static_cast<size_t>(length));
}

std::string terminated_text(const void* data, size_t longest) {
  if (data == nullptr) return {};
  const char* text = static_cast<const char*>(data);
  return printable(text, strnlen(text, longest));
}

std::string describe_submission(const void* data, int64_t length) {
  const auto record =
      length < 0 ? std::nullopt : parse_submit_record(static_cast<const uint8_t*>(data), static_cast<uint64_t>(length));
  if (!record) return "submission: malformed record of " + std::to_string(length) + " bytes";
  std::string line = "submission: job " + std::to_string(record->job_id) + ", target " +
                     std::to_string(record->target) + ", miner \"" +
                     printable(record->miner_name.data(), record->miner_name.size()) + "\", " +
                     std::to_string(record->encrypted_solution.size()) + " encrypted bytes";
  const auto key_path = config_value("pool.privateKey");
  if (!key_path || key_path->empty()) return line + "; not decrypted (no pool.privateKey)";
  const DecryptedSolution solution = decrypt_solution(*key_path, record->encrypted_solution);
  if (!solution.error.empty()) return line + "; decryption failed: " + solution.error;
  return line + "; solution " + hex_encode(solution.bytes) + "; " +
         summarize_solution(solution.bytes, record->job_id, delivered_job_target(record->job_id));
}

}  // namespace

std::string describe_set(int32_t kind, const void* data, int64_t value) {
  switch (kind) {
    case 2: return describe_submission(data, value);
    case 3: return "INFO " + counted_text(data, value);
    case 4: return "ERROR " + counted_text(data, value);
    case 6: return "NOTICE " + counted_text(data, value);
    case 5: return "hash rate " + std::to_string(value) + " H/s";
    case 10: return "miner version " + counted_text(data, value);
    case 11: return "miner protocol " + counted_text(data, value);
    case 12: return "miner build date " + counted_text(data, value);
    case 21: return "new job payload " + terminated_text(data, kLongestPayloadText);
    case 22: return "new job id " + std::to_string(static_cast<uint64_t>(value));
    case 23: return "ratios " + terminated_text(data, kLongestShortText);
    default:
      return "unknown kind " + std::to_string(kind) + ", value " + std::to_string(value) +
             (data == nullptr ? ", no data" : ", with data");
  }
}

bool ratio_line_changed(const std::string& line) {
  static std::mutex mutex;
  static std::string last;
  std::lock_guard lock(mutex);
  if (line == last) return false;
  last = line;
  return true;
}

}  // namespace zuro::pool
