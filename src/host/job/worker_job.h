// The proving worker's copy of its job and the hand-over rule: a new job replaces the copy
// and stops the running prove loop, unless it carries the same payload and tag as the copy
// and the last hand-over is less than an hour old (then the pool merely renamed the job and
// the running loop goes on, under the older id).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "host/job/mining_info.h"

namespace zuro::host {

inline constexpr int64_t kSameJobRestartMs = 3600000;

class WorkerJob {
 public:
  // Asks the running prove loop to stop; must not wait for it.
  using StopProving = std::function<void()>;

  struct Snapshot {
    MiningInfo job;
    uint64_t generation;  // grows by one with each hand-over that replaced the copy
  };

  // The hand-over, on the pool library's thread, at now_ms (milliseconds since 1970). True
  // when the copy was replaced (and the attached prove loop, if any, asked to stop).
  bool update_job(const MiningInfo& job, int64_t now_ms);
  // The same at the wall-clock time now.
  bool update_job(const MiningInfo& job);

  // The copy and its generation, read whole.
  Snapshot snapshot() const;

  // For the prover thread. After creating a prove loop for the snapshot of the given
  // generation, it attaches the loop's stop; false (nothing attached) when a hand-over came
  // in meanwhile, so the loop would run a stale job. Before destroying the loop it detaches,
  // so a hand-over never stops a loop that no longer exists.
  bool attach_running(uint64_t generation, StopProving stop);
  void detach_running();
  // Asks the attached prove loop, if any, to stop without replacing the copy.
  void stop_running();

 private:
  mutable std::mutex mutex_;
  MiningInfo copy_;
  uint64_t generation_ = 0;
  int64_t last_hand_over_ms_ = 0;
  StopProving stop_running_;
};

}  // namespace zuro::host
