#include "job_source.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "pool_config.h"
#include "pool_hex.h"

namespace zuro::pool {

// Made with the project's payload maker:
//   payload_maker --epoch 1 --block-hash-seed "zuro stand-in pool demo block"
//                 --address-seed "zuro stand-in pool demo address"
// (degree 8191 by default).
const char* const kDemoPayloadHex =
    "010000002f6f64ccd5a4e8617f42e61572708253218aa2a420d55eaff07f25972ebd8d06ff1f0000482ddf75d3b23cb4c47cdd374137fb04"
    "081c59b65885e69455893b0677ae9e12";

namespace {

template <typename T>
bool parse_number(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && stop == end;
}

}  // namespace

PoolJob demo_job(int32_t job_id) {
  PoolJob job;
  job.payload = *hex_decode(kDemoPayloadHex);
  job.height = job.payload[0];
  job.job_id = job_id;
  job.job_tag = static_cast<uint32_t>(job_id);
  job.target = kDemoTarget;
  return job;
}

JobList read_job_file(const std::string& path) {
  JobList list;
  std::ifstream file(path);
  if (!file) {
    list.error = "cannot read job file " + path;
    return list;
  }
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    std::istringstream fields(line);
    std::string id_text, target_text, payload_text, height_text, tag_text, rest;
    if (!(fields >> id_text) || id_text.front() == '#') continue;
    fields >> target_text >> payload_text >> height_text >> tag_text >> rest;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    PoolJob job;
    const auto payload = hex_decode(payload_text);
    if (!parse_number(id_text, job.job_id) || !parse_number(target_text, job.target) || !payload || payload->empty() ||
        !rest.empty()) {
      list.error = where + "expected \"jobId target payloadHex [height [jobTag]]\"";
      list.jobs.clear();
      return list;
    }
    job.payload = *payload;
    job.height = job.payload[0];
    job.job_tag = static_cast<uint32_t>(job.job_id);
    if ((!height_text.empty() && !parse_number(height_text, job.height)) ||
        (!tag_text.empty() && !parse_number(tag_text, job.job_tag))) {
      list.error = where + "height and jobTag must be numbers";
      list.jobs.clear();
      return list;
    }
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
