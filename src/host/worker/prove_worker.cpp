#include "host/worker/prove_worker.h"

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "gpu/listing/gpu_listing.h"
#include "gpu/listing/gpu_setup_status.h"
#include "host/config/config.h"
#include "host/log/pool_log.h"
#include "host/platform/clock.h"
#include "host/worker/worker_settings.h"

namespace zuro::host {

namespace {

constexpr int32_t kGpuListBytes = 1048576;
// A prove_nonce writes 274 characters; the rest stays zero, so the text is terminated.
constexpr size_t kProofBufferBytes = 1024;
constexpr int64_t kNoJobPollMs = 20;
// A prove loop that ended without a hand-over failed; it is tried again after this pause, so a
// failing GPU does not flood the log.
constexpr int64_t kRetryAfterFailureMs = 1000;
constexpr int32_t kReasonBytes = 4096;

// One notice per device line of the listing, without its line end; none when it is empty.
void log_device_lines(const PoolLibrary& library, const char* listing) {
  std::string_view rest(listing);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string line(rest.substr(0, end));
    if (!line.empty()) log_notice(library.set, "%s", line.c_str());
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

// A clock that does not step with the wall clock, for the pauses between tries.
int64_t steady_ms() { return steady_ns() / 1000000; }

std::string bounded_reason(int32_t (*describe)(char*, int32_t)) {
  std::array<char, kReasonBytes> reason{};
  describe(reason.data(), kReasonBytes);
  reason[kReasonBytes - 1] = '\0';
  return std::string(reason.data());
}

}  // namespace

ProveWorker::ProveWorker(const PoolLibrary& library, const ProverCalls& prover) : library_(library), prover_(prover) {}

ProveWorker::~ProveWorker() { stop_threads(); }

void ProveWorker::stop_threads() {
  {
    std::lock_guard lock(wake_mutex_);
    stop_.store(true);
  }
  wake_.notify_all();
  job_.stop_running();
  // Closing wakes the verifier and every prover thread waiting in on_solution for room, however
  // full the channel is; what is still queued is dropped.
  channel_.close();
  if (prover_thread_.joinable()) prover_thread_.join();
  if (verifier_thread_.joinable()) verifier_thread_.join();
}

bool ProveWorker::start_worker(SubmitCallback submit) {
  return start_worker(std::move(submit), read_worker_settings(library_));
}

bool ProveWorker::start_worker(SubmitCallback submit, const WorkerSettings& settings) {
  // The prover clamps the batch: the log shows the value in force.
  if (settings.batch_in_force() != settings.batch) {
    log_notice(library_.set, "Batch: %d (%d asked)", settings.batch_in_force(), settings.batch);
  } else {
    log_notice(library_.set, "Batch: %d", settings.batch);
  }
  log_notice(library_.set, "Parallel: %d", settings.parallel);
  if (settings.threads != 0) {
    log_notice(library_.set, "Thread: %d", settings.threads);
  } else {
    log_notice(library_.set, "Thread: Auto");
  }
  {
    auto list = std::make_unique<char[]>(kGpuListBytes);
    ::list_gpus(list.get(), kGpuListBytes);
    list[kGpuListBytes - 1] = '\0';
    if (list[0] != '\0') {
      log_device_lines(library_, list.get());
    } else {
      log_notice(library_.set, "GPU: none usable (%s)", bounded_reason(&::describe_missing_gpu).c_str());
    }
  }

  context_ = prover_.create_context();
  if (context_ == nullptr) {
    log_error(library_.set, "create context fail.");
    return false;
  }
  ThreadPools* pools = prover_.create_thread_pools(context_, settings.prove_file.c_str());
  if (pools == nullptr) {
    log_error(library_.set, "create proving fail.");
    return false;
  }
  pools_.store(pools);
  verifier_ = prover_.create_verifier(context_, "");
  if (verifier_ == nullptr) {
    log_error(library_.set, "create verifying fail.");
    return false;
  }
  submit_ = std::move(submit);
  settings_ = settings;
  set_up_ = set_up_prover();
  if (!set_up_) {
    log_error(library_.set, "GPU set up fail: %s", setup_failure_reason().c_str());
    log_notice(library_.set, "No proving until the GPU is set up; next try in %lld s",
               static_cast<long long>((setup_retry_ms_ + 999) / 1000));
  }

  try {
    prover_thread_ = start_thread_([this] { prover_loop(); });
  } catch (const std::system_error& error) {
    log_error(library_.set, "start prover thread fail: %s", error.what());
    return false;
  }
  try {
    verifier_thread_ = start_thread_([this] { verifier_loop(); });
  } catch (const std::system_error& error) {
    // Without a verifier the prover would stall on a full channel: stop it as well.
    log_error(library_.set, "start verifier thread fail: %s", error.what());
    stop_threads();
    return false;
  }
  return true;
}

bool ProveWorker::set_up_prover() {
  // Without a GPU the table of multiples is built on the CPU, which takes a while, so the time
  // it took is shown. The prover prints its own failure line on standard error.
  const int64_t setup_start_ns = steady_ns();
  const int32_t result =
      prover_.init_context(context_, static_cast<uint32_t>(settings_.parallel), static_cast<uint32_t>(settings_.batch),
                           settings_.affinity(), static_cast<uint32_t>(settings_.threads));
  if (result != 0) return false;
  log_notice(library_.set, "Prover set up in %.1f s", static_cast<double>(steady_ns() - setup_start_ns) / 1e9);
  return true;
}

std::string ProveWorker::setup_failure_reason() const {
  std::string reason = bounded_reason(&::describe_gpu_setup_failure);
  if (reason.empty()) reason = "the prover's set-up failed (its reason is on standard error)";
  return reason;
}

std::string ProveWorker::context_failure_reason() const {
  std::string reason = bounded_reason(prover_.describe_prove_context_failure);
  if (reason.empty()) reason = "the prover gave no reason";
  return reason;
}

bool ProveWorker::wait_for_setup() {
  while (true) {
    {
      std::unique_lock lock(wake_mutex_);
      // Sleeps, woken early only by stop_threads.
      wake_.wait_for(lock, std::chrono::milliseconds(setup_retry_ms_), [this] { return stop_.load(); });
    }
    if (stop_.load()) return false;
    if (set_up_prover()) return true;
    // One line per try, and the tries are this far apart.
    log_info(library_.set, "GPU set up failed again: %s; next try in %lld s", setup_failure_reason().c_str(),
             static_cast<long long>((setup_retry_ms_ + 999) / 1000));
  }
}

void ProveWorker::update_job(const MiningInfo& job) { job_.update_job(job); }

uint64_t ProveWorker::worker_hash_count() const {
  ThreadPools* pools = pools_.load();
  return pools == nullptr ? 0 : prover_.hash_count(pools);
}

void ProveWorker::on_solution(void* user, uint64_t nonce, uint64_t target) {
  auto* worker = static_cast<ProveWorker*>(user);
  auto item = std::make_unique<WaitVerify>();
  item->nonce = nonce;
  item->target = target;
  {
    std::lock_guard lock(worker->epoch_mutex_);
    item->text = worker->current_text_;
  }
  worker->channel_.push(std::move(item));
}

void ProveWorker::prover_loop() {
  // Without a set-up GPU no prove context can be made: wait instead of failing every job.
  if (!set_up_ && !wait_for_setup()) return;
  ThreadPools* pools = pools_.load();
  // The job whose prove context could not be made, and when that was.
  uint64_t failed_generation = 0;
  int64_t failed_at_ms = 0;
  int64_t failure_logged_at_ms = 0;
  uint64_t reported_no_job_generation = 0;
  while (!stop_.load()) {
    const WorkerJob::Snapshot snapshot = job_.snapshot();
    // Height 0 means there is no job; a delivered job that says so is reported once.
    if (snapshot.job.height() == 0 && snapshot.generation != 0 && snapshot.generation != reported_no_job_generation) {
      log_notice(library_.set, "job with height 0 is no job, waiting for the next, jobId: %u",
                 static_cast<uint32_t>(snapshot.job.jobId()));
      reported_no_job_generation = snapshot.generation;
    }
    const bool waiting_after_failure =
        snapshot.generation == failed_generation && steady_ms() - failed_at_ms < context_retry_ms_;
    if (snapshot.job.height() == 0 || waiting_after_failure) {
      sleep_ms(kNoJobPollMs);
      continue;
    }
    ProveContext* running = nullptr;
    {
      std::lock_guard lock(epoch_mutex_);
      running = prover_.create_prove_context(pools, snapshot.job.jobHex().c_str());
      if (running != nullptr) current_text_ = snapshot.job.jobHex();
    }
    if (running == nullptr) {
      // A new job's failure is logged at once, a job that keeps failing at most once a repeat.
      const int64_t now = steady_ms();
      if (snapshot.generation != failed_generation || now - failure_logged_at_ms >= repeat_context_error_ms_) {
        log_error(library_.set, "create prove context fail, jobId: %u: %s", static_cast<uint32_t>(snapshot.job.jobId()),
                  context_failure_reason().c_str());
        failure_logged_at_ms = now;
      }
      failed_generation = snapshot.generation;
      failed_at_ms = now;
      continue;
    }
    const ProverCalls& prover = prover_;
    if (!job_.attach_running(snapshot.generation, [&prover, running] { prover.stop_proving(running); })) {
      // A hand-over came in while the context was made: start on the newer job instead.
      prover_.destroy_prove_context(running);
      continue;
    }
    if (!stop_.load()) prover_.run_proving(running, snapshot.job.target(), 0, &ProveWorker::on_solution, this);
    job_.detach_running();
    prover_.destroy_prove_context(running);
    if (!stop_.load() && job_.snapshot().generation == snapshot.generation) sleep_ms(kRetryAfterFailureMs);
  }
}

void ProveWorker::verifier_loop() {
  std::array<char, kProofBufferBytes> buffer{};
  std::string cached_text;
  ProveContext* cached = nullptr;
  while (!stop_.load()) {
    const std::unique_ptr<WaitVerify> item = channel_.pop();  // empty once closed
    if (item != nullptr) verify_one(*item, buffer.data(), cached_text, cached);
  }
  if (cached != nullptr) prover_.destroy_prove_context(cached);
}

void ProveWorker::verify_one(const WaitVerify& item, char* buffer, std::string& cached_text, ProveContext*& cached) {
  // A nonce that could not be sent under the job in force is dropped before it costs a proof.
  if (!still_submittable(item, job_.snapshot().job)) return;
  {
    std::lock_guard lock(epoch_mutex_);
    // A record of an earlier job: its epoch may no longer be uploaded.
    if (item.text != current_text_) {
      log_replaced_job_solution(item.nonce);
      return;
    }
    if (item.text != cached_text || cached == nullptr) {
      if (cached != nullptr) prover_.destroy_prove_context(cached);
      cached = prover_.create_prove_context(pools_.load(), item.text.c_str());
      cached_text = cached != nullptr ? item.text : std::string();
    }
  }
  if (cached == nullptr) {
    log_error(library_.set, "create verify context fail, nonce: %llu", static_cast<unsigned long long>(item.nonce));
    return;
  }
  // A failed proof writes nothing: the buffer must not still hold the previous solution.
  std::memset(buffer, 0, kProofBufferBytes);
  prover_.prove_nonce(cached, item.nonce, buffer);
  if (buffer[0] == '\0') {
    log_error(library_.set, "prove fail, nonce: %llu", static_cast<unsigned long long>(item.nonce));
    return;
  }
  const int32_t result = prover_.verify_solution(verifier_, item.text.c_str(), buffer, item.target);
  const WorkerJob::Snapshot snapshot = job_.snapshot();
  if (result != 0) {
    const int32_t height = snapshot.job.height();
    log_error(library_.set, "verify fail, nonce: %llu target: %llu, result: %d epoch: %d(%d)",
              static_cast<unsigned long long>(item.nonce), static_cast<unsigned long long>(item.target), result,
              height & 0xFF, static_cast<int32_t>(static_cast<uint32_t>(height) >> 8));
    return;
  }
  // The job id and its target go with the job copy, which may have changed during the proof.
  if (!still_submittable(item, snapshot.job)) return;
  submit_(std::string(buffer), item.target, static_cast<uint32_t>(snapshot.job.jobId()), item.nonce);
}

bool ProveWorker::still_submittable(const WaitVerify& item, const MiningInfo& job) const {
  // Another payload: the solution belongs to a replaced job.
  if (job.jobHex() != item.text) {
    log_replaced_job_solution(item.nonce);
    return false;
  }
  // The same payload under a job with a higher target (a pool raising the share target): the
  // pool would count the share as invalid.
  if (item.target < job.target()) {
    log_notice(library_.set, "solution below the job's target dropped, nonce: %llu target: %llu, job target: %llu",
               static_cast<unsigned long long>(item.nonce), static_cast<unsigned long long>(item.target),
               static_cast<unsigned long long>(job.target()));
    return false;
  }
  return true;
}

void ProveWorker::log_replaced_job_solution(uint64_t nonce) const {
  log_notice(library_.set, "solution of a replaced job dropped, nonce: %llu", static_cast<unsigned long long>(nonce));
}

std::unique_ptr<ProveWorker> create_worker(const PoolLibrary& library, const ProverCalls& prover) {
  return std::make_unique<ProveWorker>(library, prover);
}

}  // namespace zuro::host
