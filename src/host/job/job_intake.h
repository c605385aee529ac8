// The miner's side of the job callback: parses each message, keeps the current job, reports
// a job with a new id and hands it to the proving worker.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "host/job/mining_info.h"
#include "host/pool_set_function.h"

namespace zuro::host {

class JobIntake {
 public:
  // Gives the job to the worker; must not wait for proving to stop.
  using HandOver = std::function<void(const MiningInfo& job)>;

  // set: the pool library's Set; speed_for_log: the figure for the new-job log line.
  JobIntake(PoolSetFunction set, std::function<double()> speed_for_log);

  // The job callback's work, on whatever thread the library calls from. A message that does
  // not parse logs "Parse miningInfo fail" and changes nothing; one with the current job id
  // changes nothing and sends nothing; any other is reported (Set kinds 21, 22, the log
  // line), handed over and made current. The bytes are copied before anything else.
  void on_job_message(const void* bytes, uint32_t length);

  // Connects the worker. Jobs that arrive before there is a worker are kept as current but
  // handed to nobody; connecting hands the current job over at once so none is lost.
  void connect_worker(HandOver hand_over);

  // A copy of the current job; none before the first valid message.
  std::optional<MiningInfo> current_job() const;

 private:
  const PoolSetFunction set_;
  const std::function<double()> speed_for_log_;
  // One message at a time, so two library threads cannot interleave a replacement.
  mutable std::mutex mutex_;
  std::unique_ptr<MiningInfo> current_;
  HandOver hand_over_;
};

}  // namespace zuro::host
