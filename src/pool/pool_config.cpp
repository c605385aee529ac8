#include "pool_config.h"

#include <cstdlib>
#include <sstream>

#include "regular_file.h"

namespace zuro::pool {

namespace {

struct DefaultEntry {
  std::string_view key;
  std::string_view value;
};

// Values chosen so that the miner runs on the CPU layer of a shared machine: a small
// number of stream slots, no pinning, and batches large enough that the per-batch work
// (launches, the fold on the host) is a small part of each nonce's cost. Keys not listed
// here read as missing, which the miner answers with its own defaults.
constexpr DefaultEntry kDefaults[] = {
    {"minerName", "zuro-stand-in"},
    {"extraParams.taskParallel", "2"},
    {"extraParams.taskThreads", "0"},
    {"extraParams.cpuAffinityStep", "0"},
    {"extraParams.cpuAffinityStart", "-1"},
    {"extraParams.batch", "64"},
    {"extraParams.streamNums", "1"},
    {"pool.jobIntervalSeconds", "0"},
    {"pool.recordFile", "pool-record.txt"},
#ifdef ZURO_POOL_DEFAULT_PRIVATE_KEY
    {"pool.privateKey", ZURO_POOL_DEFAULT_PRIVATE_KEY},
#endif
};

constexpr size_t kLongestConfigFile = 1 << 20;

std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::string> file_value(std::string_view key) {
  const char* path = std::getenv(kConfigEnvironmentVariable);
  if (path == nullptr || *path == '\0') return std::nullopt;
  // Read at every lookup, from the miner's threads: a named pipe must not hold them.
  const FileText file = read_regular_file(path, kLongestConfigFile);
  if (!file.text) return std::nullopt;
  std::istringstream lines(*file.text);
  std::optional<std::string> found;
  std::string line;
  while (std::getline(lines, line)) {
    const std::string_view text = trim(line);
    if (text.empty() || text.front() == '#') continue;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (trim(text.substr(0, equals)) == key) found = std::string(trim(text.substr(equals + 1)));
  }
  return found;
}

}  // namespace

std::optional<std::string> default_config_value(std::string_view key) {
  for (const auto& entry : kDefaults) {
    if (entry.key == key) return std::string(entry.value);
  }
  return std::nullopt;
}

std::optional<std::string> config_value(std::string_view key) {
  if (auto value = file_value(key)) return value;
  return default_config_value(key);
}

}  // namespace zuro::pool
