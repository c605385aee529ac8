#include "host/job/job_intake.h"

#include <utility>

#include "host/job/new_job_report.h"
#include "host/log/pool_log.h"

namespace zuro::host {

JobIntake::JobIntake(PoolSetFunction set, std::function<double()> speed_for_log)
    : set_(set), speed_for_log_(std::move(speed_for_log)) {}

void JobIntake::on_job_message(const void* bytes, uint32_t length) {
  MessageReader reader(bytes, length);
  std::unique_ptr<MiningInfo> job = parse_job(reader);
  if (!job) {
    log_error(set_, "Parse miningInfo fail");
    return;
  }
  std::lock_guard lock(mutex_);
  if (current_ && current_->jobId() == job->jobId()) return;
  report_new_job(set_, *job, speed_for_log_ ? speed_for_log_() : 0.0);
  if (hand_over_) hand_over_(*job);
  current_ = std::move(job);
}

void JobIntake::connect_worker(HandOver hand_over) {
  std::lock_guard lock(mutex_);
  hand_over_ = std::move(hand_over);
  if (hand_over_ && current_) hand_over_(*current_);
}

std::optional<MiningInfo> JobIntake::current_job() const {
  std::lock_guard lock(mutex_);
  if (!current_) return std::nullopt;
  return *current_;
}

}  // namespace zuro::host
