#include "delivered_jobs.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace zuro::pool {

namespace {

struct DeliveredJobs {
  std::mutex mutex;
  std::deque<std::pair<uint32_t, uint64_t>> jobs;  // oldest first, each id once
};

DeliveredJobs& delivered() {
  static DeliveredJobs state;
  return state;
}

}  // namespace

void remember_delivered_job(int32_t job_id, uint64_t target) {
  // The miner sends the id back as the unsigned value of the same bits.
  const auto id = static_cast<uint32_t>(job_id);
  auto& state = delivered();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.jobs, [id](const auto& job) { return job.first == id; });
  state.jobs.emplace_back(id, target);
  if (state.jobs.size() > kRememberedJobs) state.jobs.pop_front();
}

std::optional<uint64_t> delivered_job_target(uint32_t job_id) {
  auto& state = delivered();
  std::lock_guard lock(state.mutex);
  const auto found =
      std::find_if(state.jobs.begin(), state.jobs.end(), [job_id](const auto& job) { return job.first == job_id; });
  if (found == state.jobs.end()) return std::nullopt;
  return found->second;
}

}  // namespace zuro::pool
