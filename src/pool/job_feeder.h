// The thread that hands jobs to the miner's callback.
#ifndef ZURO_POOL_JOB_FEEDER_H
#define ZURO_POOL_JOB_FEEDER_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "pool_library.h"

namespace zuro::pool {

// The longest pool.jobIntervalSeconds taken: a year.
inline constexpr int64_t kLongestJobInterval = 365 * 24 * 3600;

// One per process. start delivers the configured jobs on a thread of its own: the first at
// once, then, when pool.jobIntervalSeconds is above 0, the next one every that many
// seconds (cycling through the job file, read again before each delivery; the demo job under
// a new id each time).
class JobFeeder {
 public:
  static JobFeeder& instance();

  // Replaces any running delivery.
  void start(PoolJobCallback callback);
  void stop();

  JobFeeder() = default;
  JobFeeder(const JobFeeder&) = delete;
  JobFeeder& operator=(const JobFeeder&) = delete;
  ~JobFeeder();

 private:
  void run(PoolJobCallback callback, uint64_t generation);
  // Sleeps up to seconds; false when the delivery was replaced or stopped meanwhile.
  bool wait(int64_t seconds, uint64_t generation);

  std::mutex control_mutex_;  // one start or stop at a time
  std::mutex mutex_;
  std::condition_variable wake_;
  uint64_t generation_ = 0;  // the delivery that may run; a thread of an older one ends
  std::thread thread_;
};

}  // namespace zuro::pool

#endif  // ZURO_POOL_JOB_FEEDER_H
