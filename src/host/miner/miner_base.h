// What any pool client of this program needs: the handshake with the pool library, the job
// bookkeeping, the rate reports and the pool's public key. The speed figures are the
// subclass's; Miner binds them to the meter and the proving worker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/job/job_intake.h"
#include "host/job/mining_info.h"
#include "host/library/pool_library.h"
#include "host/miner/report_schedule.h"

namespace zuro::host {

class MinerBase {
 public:
  // job_callback is what the pool library is given with Set kind 1; it must lead to
  // on_job_message of this object.
  MinerBase(const PoolLibrary& library, PoolJobCallback job_callback);
  virtual ~MinerBase() = default;
  MinerBase(const MinerBase&) = delete;
  MinerBase& operator=(const MinerBase&) = delete;

  // The handshake: on a version mismatch prints the mismatch line and answers false with no
  // subscription and no key; otherwise announces the client, subscribes to jobs and decodes
  // the pool's public key.
  virtual bool init();

  virtual void report_hash_rate();
  virtual void report_ratios();
  std::optional<MiningInfo> current_job() const { return intake_.current_job(); }

  virtual int32_t subscription_flag() const = 0;
  virtual double speed_for_log() const = 0;
  virtual double speed_for_report() const = 0;
  virtual double speed_numerator() const = 0;
  virtual double speed_denominator() const = 0;
  virtual void tick() {}

  // The job callback's work.
  void on_job_message(const void* bytes, uint32_t length) { intake_.on_job_message(bytes, length); }

  // Supervises for the rest of the process: once a second the reports that are due and a
  // tick. Never returns.
  [[noreturn]] void run_loop();
  // One pass of it at the given wall-clock second.
  void supervise(ReportSchedule& schedule, int64_t now_seconds);

  const std::string& public_key_pem() const { return publicKeyPem_; }

 protected:
  const PoolLibrary library_;
  const PoolJobCallback job_callback_;
  JobIntake intake_;
  std::string publicKeyPem_;
};

}  // namespace zuro::host
