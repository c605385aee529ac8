// The miner of this program: MinerBase bound to the hash-rate meter and the proving worker.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/meter/hash_rate_meter.h"
#include "host/miner/miner_base.h"
#include "host/worker/prove_worker.h"
#include "host/worker/prover_calls.h"

namespace zuro::host {

class Miner : public MinerBase {
 public:
  Miner(const PoolLibrary& library, PoolJobCallback job_callback, const ProverCalls& prover = prover_interface());

  // The handshake (its outcome does not stop the start), the version lines, the first meter
  // reading, then the worker: created, connected to the jobs and started. Always true.
  bool init() override;

  int32_t subscription_flag() const override { return 1; }
  double speed_for_log() const override { return meter_average(); }
  double speed_for_report() const override { return meter_average(); }
  double speed_numerator() const override { return meter_average(); }
  double speed_denominator() const override { return meter_average(); }
  // A meter reading of the worker's nonce count every ten seconds.
  void tick() override;

  // Prepares and sends one verified solution (the worker's submit callback).
  void submit(const std::string& proof, uint64_t target, uint32_t job_id, uint64_t nonce);

  ProveWorker* worker() const { return worker_.get(); }
  // The prover interface's version text.
  const char* library_version() const { return prover_.capi_version(); }

 private:
  const ProverCalls& prover_;
  std::unique_ptr<ProveWorker> worker_;
  MeterTick meter_tick_;
};

}  // namespace zuro::host
