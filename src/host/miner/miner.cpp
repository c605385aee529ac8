#include "host/miner/miner.h"

#include "host/config/config.h"
#include "host/log/pool_log.h"
#include "host/submit/submit_solution.h"
#include "host/worker/worker_settings.h"

namespace zuro::host {

Miner::Miner(const PoolLibrary& library, PoolJobCallback job_callback, const ProverCalls& prover)
    : MinerBase(library, job_callback), prover_(prover) {}

bool Miner::init() {
  // The worker's variables go into the environment before the pool library's job delivery
  // starts a thread that may read it. The worker gets the same settings: read once, they
  // cannot differ between what is exported and what the prover is set up with.
  const WorkerSettings settings = read_worker_settings(library_);
  export_worker_environment(settings);
  // A pool library of another version has printed why; mining goes on without jobs.
  MinerBase::init();
  log_info(library_.set, "Vezozid Version: %s", library_version());
  log_info(library_.set, "Tool Version: %s", library_.version());
  speed_meter().sample(0);
  worker_ = create_worker(library_, prover_);
  // A job that came before the worker existed is handed over now.
  intake_.connect_worker([worker = worker_.get()](const MiningInfo& job) { worker->update_job(job); });
  // A failed start has logged its reason; the supervision loop runs on regardless.
  worker_->start_worker([this](const std::string& proof, uint64_t target, uint32_t job_id,
                               uint64_t nonce) { submit(proof, target, job_id, nonce); },
                        settings);
  return true;
}

void Miner::tick() {
  ProveWorker* worker = worker_.get();
  meter_tick_.tick([worker] { return worker == nullptr ? uint64_t{0} : worker->worker_hash_count(); }, speed_meter());
}

void Miner::submit(const std::string& proof, uint64_t target, uint32_t job_id, uint64_t nonce) {
  const PoolSetFunction set = library_.set;
  SubmitSink sink{
      [set](std::span<const uint8_t> record) { send_solution(set, record); },
      [set](const std::string& text) { log_notice(set, "%s", text.c_str()); },
      [set](const std::string& text) { log_error(set, "%s", text.c_str()); },
  };
  submit_solution(proof, target, job_id, nonce, publicKeyPem_, config_string(library_, "minerName"), sink);
}

}  // namespace zuro::host
