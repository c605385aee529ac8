#include "job_feeder.h"

#include <charconv>
#include <chrono>
#include <string>

#include "delivered_jobs.h"
#include "job_source.h"
#include "pool_config.h"
#include "pool_record.h"

namespace zuro::pool {

namespace {

// pool.jobIntervalSeconds, or 0 (the first job only) with an ERROR line when it is not a
// number from 0 to kLongestJobInterval: a sleep of any 64-bit count of seconds would overflow
// the clock and deliver jobs in a tight loop.
int64_t job_interval() {
  const auto text = config_value("pool.jobIntervalSeconds");
  if (!text || text->empty()) return 0;
  int64_t seconds = -1;
  const char* end = text->data() + text->size();
  const auto [stop, ec] = std::from_chars(text->data(), end, seconds);
  if (ec == std::errc() && stop == end && seconds >= 0 && seconds <= kLongestJobInterval) return seconds;
  record_line("ERROR pool.jobIntervalSeconds \"" + *text + "\" is not a number of seconds from 0 to " +
              std::to_string(kLongestJobInterval) + ": only the first job is delivered");
  return 0;
}

}  // namespace

JobFeeder& JobFeeder::instance() {
  static JobFeeder feeder;
  return feeder;
}

JobFeeder::~JobFeeder() { stop(); }

void JobFeeder::start(PoolJobCallback callback) {
  std::lock_guard control(control_mutex_);
  uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    generation = ++generation_;
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    // The callback itself may subscribe again: its own thread cannot be joined, and ends by
    // itself once it sees the newer generation.
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
  if (callback != nullptr) thread_ = std::thread(&JobFeeder::run, this, callback, generation);
}

void JobFeeder::stop() { start(nullptr); }

bool JobFeeder::wait(int64_t seconds, uint64_t generation) {
  std::unique_lock lock(mutex_);
  return !wake_.wait_for(lock, std::chrono::seconds(seconds), [&] { return generation_ != generation; });
}

void JobFeeder::run(PoolJobCallback callback, uint64_t generation) {
  JobList list = configured_jobs();
  if (!list.error.empty()) {
    record_line("ERROR no jobs to deliver: " + list.error);
    return;
  }
  const int64_t interval = job_interval();
  size_t index = 0;
  for (int32_t demo_id = 1;; ++demo_id) {
    {
      std::lock_guard lock(mutex_);
      if (generation_ != generation) return;
    }
    const PoolJob job = list.demo ? demo_job(demo_id) : list.jobs[index];
    record_line("job delivered: id " + std::to_string(job.job_id) + ", height " + std::to_string(job.height) +
                ", target " + std::to_string(job.target) + ", tag " + std::to_string(job.job_tag) + ", payload " +
                std::to_string(job.payload.size()) + " bytes" + (list.demo ? " (demo job)" : ""));
    remember_delivered_job(job.job_id, job.target);
    const std::vector<uint8_t> message = encode_job_message(job);
    callback(message.data(), static_cast<uint32_t>(message.size()));
    if (interval <= 0 || !wait(interval, generation)) return;
    // The job file may have been edited meanwhile: its current jobs are the ones delivered.
    // A file that no longer reads leaves the last good list in force.
    JobList reread = configured_jobs();
    if (reread.error.empty()) {
      list = std::move(reread);
    } else {
      record_line("ERROR job file not read again, the previous jobs stay: " + reread.error);
    }
    index = (index + 1) % list.jobs.size();
  }
}

}  // namespace zuro::pool
