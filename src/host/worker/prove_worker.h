// The proving worker: keeps one prove loop running on the current job, re-proves on the CPU
// every nonce the loop reports, verifies it and hands valid solutions to the submit callback,
// as long as they belong to the job in force (its payload) and reach its target.
//
// Threads: the prover thread runs the prove loop and restarts it on each hand-over; the
// prover pool's threads report nonces into a bounded channel; the verifier thread takes them
// one by one. The job copy is read whole under its lock (WorkerJob). Uploads of a job's epoch
// to the GPU are serialised by one lock, and the verifier uploads only for the job the prover
// thread runs, so running batches never see another job's epoch.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/job/mining_info.h"
#include "host/job/worker_job.h"
#include "host/library/pool_library.h"
#include "host/worker/bounded_channel.h"
#include "host/worker/prover_calls.h"
#include "host/worker/worker_settings.h"

namespace zuro::host {

// A reported nonce waiting to be re-proved and verified.
struct WaitVerify {
  uint64_t nonce;
  uint64_t target;   // the proof target the prove loop computed
  std::string text;  // the payload text of the job the loop was running
};

inline constexpr size_t kWaitVerifyBound = 1024;
// After a failed GPU set-up the prover thread tries again this often.
inline constexpr int64_t kSetupRetryMs = 60000;
// A job whose prove context cannot be made (a payload that does not decode, a failed upload)
// is tried again after this long, or at once when another job comes.
inline constexpr int64_t kRetryContextMs = 10000;
// A job whose context keeps failing is logged at once, then at most this often.
inline constexpr int64_t kRepeatContextErrorMs = 60000;

// Null entries only wake the verifier thread.
using WaitVerifyChannel = BoundedChannel<std::unique_ptr<WaitVerify>>;

class ProveWorker {
 public:
  // Proof text, the proof target, the job id, the nonce.
  using SubmitCallback =
      std::function<void(const std::string& proof, uint64_t target, uint32_t job_id, uint64_t nonce)>;

  // No handles yet, an empty job copy (see create_worker).
  ProveWorker(const PoolLibrary& library, const ProverCalls& prover);
  // The threads are asked to end and joined (the program itself never destroys its worker).
  ~ProveWorker();
  ProveWorker(const ProveWorker&) = delete;
  ProveWorker& operator=(const ProveWorker&) = delete;

  // Sets up the prover with `settings` and starts both threads. False, with a log line, when
  // a prover handle cannot be had or a thread cannot be started. A failed GPU set-up is logged
  // with its reason, and the prover thread then proves nothing until a retry (every
  // kSetupRetryMs) succeeds.
  bool start_worker(SubmitCallback submit, const WorkerSettings& settings);
  // The same with the settings read from the pool's configuration now.
  bool start_worker(SubmitCallback submit);

  // Starts one of the worker's threads; may throw std::system_error as std::thread does.
  using ThreadStarter = std::function<std::thread(std::function<void()>)>;
  // For tests: how the prover thread (first) and the verifier thread (second) are started;
  // before start_worker.
  void set_thread_starter(ThreadStarter starter) { start_thread_ = std::move(starter); }

  // For tests: a shorter pause between set-up tries; before start_worker.
  void set_setup_retry_ms(int64_t milliseconds) { setup_retry_ms_ = milliseconds; }
  // For tests: shorter pauses between prove-context tries and between their error lines;
  // before start_worker.
  void set_context_retry_ms(int64_t retry_ms, int64_t repeat_error_ms) {
    context_retry_ms_ = retry_ms;
    repeat_context_error_ms_ = repeat_error_ms;
  }

  // The hand-over, on the pool library's thread; does not wait for proving to stop.
  void update_job(const MiningInfo& job);

  // Nonces tried so far; 0 before the prover pool exists.
  uint64_t worker_hash_count() const;

  // For tests: the job copy and the channel.
  WorkerJob::Snapshot job_snapshot() const { return job_.snapshot(); }
  size_t queued() const { return channel_.size(); }

 private:
  static void on_solution(void* user, uint64_t nonce, uint64_t target);
  bool set_up_prover();
  std::string setup_failure_reason() const;
  // On the thread whose create_prove_context just failed.
  std::string context_failure_reason() const;
  // Tries the set-up again until it succeeds (true) or the worker stops (false).
  bool wait_for_setup();
  void prover_loop();
  void verifier_loop();
  void verify_one(const WaitVerify& item, char* buffer, std::string& cached_text, ProveContext*& cached);
  void stop_threads();
  // Whether the record can still be submitted under the job: its payload and a proof target
  // that reaches the job's target. A record that cannot is logged once here.
  bool still_submittable(const WaitVerify& item, const MiningInfo& job) const;
  void log_replaced_job_solution(uint64_t nonce) const;

  const PoolLibrary library_;
  const ProverCalls& prover_;
  VezozidContext* context_ = nullptr;
  std::atomic<ThreadPools*> pools_{nullptr};
  VerifyHandle* verifier_ = nullptr;
  SubmitCallback submit_;
  WorkerSettings settings_;
  bool set_up_ = false;  // written before the threads start, then by the prover thread only
  int64_t setup_retry_ms_ = kSetupRetryMs;
  int64_t context_retry_ms_ = kRetryContextMs;
  int64_t repeat_context_error_ms_ = kRepeatContextErrorMs;
  WorkerJob job_;
  std::atomic<bool> stop_{false};
  // Wakes the prover thread from its wait between set-up tries when the worker stops.
  std::mutex wake_mutex_;
  std::condition_variable wake_;
  // Held while a prove context is created (its epoch goes to the GPU) and while the current
  // text is read or changed.
  std::mutex epoch_mutex_;
  std::string current_text_;  // the payload text of the job the prove loop runs
  WaitVerifyChannel channel_{kWaitVerifyBound};
  ThreadStarter start_thread_ = [](std::function<void()> body) { return std::thread(std::move(body)); };
  std::thread prover_thread_;
  std::thread verifier_thread_;
};

// A worker with its own channel, not started.
std::unique_ptr<ProveWorker> create_worker(const PoolLibrary& library, const ProverCalls& prover);

}  // namespace zuro::host
