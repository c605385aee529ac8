#include "commit/params/parameter_items.h"

#include <bit>

namespace zuro {

namespace {

constexpr unsigned kFirstLogDegree = 16;
constexpr unsigned kPowersFiles = 13;  // 2^16 .. 2^28

std::optional<unsigned> log_degree_in(uint64_t degree, unsigned max_log) {
  if (!std::has_single_bit(degree)) return std::nullopt;
  const unsigned log = static_cast<unsigned>(std::countr_zero(degree));
  if (log < kFirstLogDegree || log > max_log) return std::nullopt;
  return log;
}

}  // namespace

std::string parameter_file_item_name(ParameterFile file) {
  const unsigned index = static_cast<unsigned>(file);
  if (index < kPowersFiles) return "powers-of-beta-" + std::to_string(kFirstLogDegree + index);
  return "shifted-powers-of-beta-" + std::to_string(kFirstLogDegree + index - kPowersFiles);
}

std::optional<ParameterFile> powers_file_of_degree(uint64_t degree) {
  const auto log = log_degree_in(degree, 28);
  if (!log) return std::nullopt;
  return static_cast<ParameterFile>(*log - kFirstLogDegree);
}

std::optional<ParameterFile> shifted_powers_file_of_degree(uint64_t degree) {
  const auto log = log_degree_in(degree, 27);
  if (!log) return std::nullopt;
  return static_cast<ParameterFile>(kPowersFiles + *log - kFirstLogDegree);
}

}  // namespace zuro
