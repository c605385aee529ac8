#include "job_source.h"

#include <charconv>
#include <sstream>

#include "pool_config.h"
#include "pool_hex.h"
#include "regular_file.h"

namespace zuro::pool {

// Made with the project's payload maker:
//   payload_maker --epoch 1 --block-hash-seed "zuro stand-in pool demo block"
//                 --address-seed "zuro stand-in pool demo address"
// (degree 8191 by default).
const char* const kDemoPayloadHex =
    "010000002f6f64ccd5a4e8617f42e61572708253218aa2a420d55eaff07f25972ebd8d06ff1f0000482ddf75d3b23cb4c47cdd374137fb04"
    "081c59b65885e69455893b0677ae9e12";

namespace {

// A job file of a few hundred thousand jobs; a larger one is a mistake.
constexpr size_t kLongestJobFile = 64 << 20;

uint32_t read_u32_le(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t{bytes[offset + static_cast<size_t>(i)]} << (8 * i);
  return value;
}

template <typename T>
bool parse_number(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && stop == end;
}

}  // namespace

int32_t default_height(const std::vector<uint8_t>& payload) {
  // The miner logs bits 0-7 as the epoch and bits 8-31 beside them, and takes height 0 for
  // no job: the epoch number fills both, and epoch 0 becomes 0x100 (its low byte 0, a 1 above).
  const uint32_t epoch = payload.size() >= 4 ? read_u32_le(payload, 0) : 0;
  return static_cast<int32_t>(epoch != 0 ? epoch : 0x100);
}

PoolJob demo_job(int32_t job_id) {
  PoolJob job;
  job.payload = *hex_decode(kDemoPayloadHex);
  job.height = default_height(job.payload);
  job.job_id = job_id;
  job.job_tag = static_cast<uint32_t>(job_id);
  job.target = kDemoTarget;
  return job;
}

namespace {

// Why the miner could never work on the job, or empty: it takes id 0, target 0 and height 0
// for no job, and needs the 72 bytes of an epoch challenge and address whose degree it can
// prove (at most 8191).
std::string unusable_field(const PoolJob& job) {
  if (job.job_id == 0) return "jobId must not be 0";
  if (job.target == 0) return "target must not be 0";
  if (job.payload.size() != kPayloadSize) {
    return "payloadHex has " + std::to_string(job.payload.size()) + " bytes, not " + std::to_string(kPayloadSize);
  }
  const uint32_t degree = read_u32_le(job.payload, kPayloadDegreeOffset);
  if (degree > kLargestDegree) {
    return "payloadHex has degree " + std::to_string(degree) + ", above " + std::to_string(kLargestDegree);
  }
  if (job.height == 0) return "height must not be 0";
  return {};
}

JobList refused(std::string error) {
  JobList list;
  list.error = std::move(error);
  return list;
}

}  // namespace

JobList read_job_file(const std::string& path) {
  const FileText file = read_regular_file(path, kLongestJobFile);
  if (!file.text) return refused("cannot read job file " + path + ": " + file.error);
  JobList list;
  std::istringstream lines(*file.text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::istringstream fields(line);
    std::string id_text, target_text, payload_text, height_text, tag_text, rest;
    if (!(fields >> id_text) || id_text.front() == '#') continue;
    fields >> target_text >> payload_text >> height_text >> tag_text >> rest;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    PoolJob job;
    const auto payload = hex_decode(payload_text);
    if (!parse_number(id_text, job.job_id) || !parse_number(target_text, job.target) || !payload || payload->empty() ||
        !rest.empty()) {
      return refused(where + "expected \"jobId target payloadHex [height [jobTag]]\"");
    }
    job.payload = *payload;
    job.height = default_height(job.payload);
    job.job_tag = static_cast<uint32_t>(job.job_id);
    if ((!height_text.empty() && !parse_number(height_text, job.height)) ||
        (!tag_text.empty() && !parse_number(tag_text, job.job_tag))) {
      return refused(where + "height and jobTag must be numbers");
    }
    if (const std::string field = unusable_field(job); !field.empty()) return refused(where + field);
    list.jobs.push_back(std::move(job));
  }
  if (list.jobs.empty()) list.error = "no job in job file " + path;
  return list;
}

JobList configured_jobs() {
  const auto path = config_value("pool.jobFile");
  if (path && !path->empty()) return read_job_file(*path);
  return JobList{{demo_job(1)}, {}, true};
}

}  // namespace zuro::pool
