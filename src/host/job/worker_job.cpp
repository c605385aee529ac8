#include "host/job/worker_job.h"

#include <utility>

#include "host/platform/clock.h"

namespace zuro::host {

bool WorkerJob::update_job(const MiningInfo& job, int64_t now_ms) {
  std::lock_guard lock(mutex_);
  if (job.jobHex() == copy_.jobHex() && job.jobTag() == copy_.jobTag() &&
      now_ms - last_hand_over_ms_ < kSameJobRestartMs) {
    return false;
  }
  copy_ = job;
  ++generation_;
  // Under the lock: the prover thread detaches under the same lock before it destroys the
  // loop, so this stop always reaches a live loop.
  if (stop_running_) stop_running_();
  last_hand_over_ms_ = now_ms;
  return true;
}

bool WorkerJob::update_job(const MiningInfo& job) { return update_job(job, static_cast<int64_t>(now_ms())); }

WorkerJob::Snapshot WorkerJob::snapshot() const {
  std::lock_guard lock(mutex_);
  return {copy_, generation_};
}

bool WorkerJob::attach_running(uint64_t generation, StopProving stop) {
  std::lock_guard lock(mutex_);
  if (generation != generation_) return false;
  stop_running_ = std::move(stop);
  return true;
}

void WorkerJob::detach_running() {
  std::lock_guard lock(mutex_);
  stop_running_ = nullptr;
}

void WorkerJob::stop_running() {
  std::lock_guard lock(mutex_);
  if (stop_running_) stop_running_();
}

}  // namespace zuro::host
