// The proving worker on the real prover (the GPU backend on the CPU layer, with the full table
// of multiples) while jobs change under running batches: each new job's prove loop starts soon
// after its delivery, the verifier stops proving the old job's nonces, and every submission is
// the proof of its own job. The same program runs under ThreadSanitizer in the test script.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/job/message_reader.h"
#include "host/job_message_builder.h"
#include "host/pool_library_double.h"
#include "host/text/hex.h"
#include "host/worker/prove_worker.h"
#include "host/worker/prover_calls.h"
#include "payload_maker/payload_derivation.h"

namespace zuro::host {
namespace {

using Clock = std::chrono::steady_clock;
using testing::PoolLibraryDouble;

#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

// About one nonce in ten reaches it: every batch reports nonces, and the CPU proofs fall behind.
constexpr uint64_t kEasyTarget = 10;

double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// What the worker asked of the prover, with when it asked. Function pointers carry no state,
// so the recorder is one process-wide object in front of the real prover.
class RecordingProver {
 public:
  struct Run {
    Clock::time_point started;
    std::string text;
    uint64_t hashes_before;  // nonces the prover pool had tried when the loop began
  };
  struct Proof {
    Clock::time_point started;
    std::string text;
    uint64_t nonce;
    std::string proof;  // what prove_nonce wrote
  };

  static RecordingProver& instance() {
    static RecordingProver recorder;
    return recorder;
  }

  static ProverCalls calls() {
    ProverCalls calls = prover_interface();
    calls.create_prove_context = &create_prove_context;
    calls.run_proving = &run_proving;
    calls.destroy_prove_context = &destroy_prove_context;
    calls.prove_nonce = &prove_nonce;
    return calls;
  }

  std::vector<Run> runs() const {
    std::lock_guard lock(mutex_);
    return runs_;
  }
  std::vector<Proof> proofs() const {
    std::lock_guard lock(mutex_);
    return proofs_;
  }
  // Nonces the prove loop of the text has reported.
  size_t reported(const std::string& text) const {
    std::lock_guard lock(mutex_);
    const auto found = reported_.find(text);
    return found == reported_.end() ? 0 : found->second;
  }

 private:
  struct Context {
    std::string text;
    ThreadPools* pools;
  };
  Context context_of(ProveContext* pc) const {
    std::lock_guard lock(mutex_);
    const auto found = contexts_.find(pc);
    return found == contexts_.end() ? Context{} : found->second;
  }

  static ProveContext* create_prove_context(ThreadPools* pools, const char* text) {
    ProveContext* pc = prover_interface().create_prove_context(pools, text);
    if (pc != nullptr) {
      std::lock_guard lock(instance().mutex_);
      instance().contexts_[pc] = {text, pools};
    }
    return pc;
  }

  static void destroy_prove_context(ProveContext* pc) {
    {
      std::lock_guard lock(instance().mutex_);
      instance().contexts_.erase(pc);
    }
    prover_interface().destroy_prove_context(pc);
  }

  // One loop runs at a time, so one forwarding slot for the worker's callback is enough.
  static void run_proving(ProveContext* pc, uint64_t target, int32_t limit_ms, SolutionCallback callback, void* user) {
    RecordingProver& self = instance();
    const Context context = self.context_of(pc);
    const std::string& text = context.text;
    {
      std::lock_guard lock(self.mutex_);
      self.runs_.push_back({Clock::now(), text, prover_interface().hash_count(context.pools)});
      self.callback_ = callback;
      self.user_ = user;
      self.running_text_ = text;
    }
    prover_interface().run_proving(pc, target, limit_ms, &on_solution, nullptr);
  }

  static void on_solution(void*, uint64_t nonce, uint64_t target) {
    RecordingProver& self = instance();
    SolutionCallback callback = nullptr;
    void* user = nullptr;
    {
      std::lock_guard lock(self.mutex_);
      ++self.reported_[self.running_text_];
      callback = self.callback_;
      user = self.user_;
    }
    callback(user, nonce, target);
  }

  static uint64_t prove_nonce(ProveContext* pc, uint64_t nonce, char* out) {
    RecordingProver& self = instance();
    const Clock::time_point started = Clock::now();
    const std::string text = self.context_of(pc).text;
    const uint64_t target = prover_interface().prove_nonce(pc, nonce, out);
    std::lock_guard lock(self.mutex_);
    self.proofs_.push_back({started, text, nonce, std::string(out)});
    return target;
  }

  mutable std::mutex mutex_;
  std::map<ProveContext*, Context> contexts_;
  std::vector<Run> runs_;
  std::vector<Proof> proofs_;
  std::map<std::string, size_t> reported_;
  SolutionCallback callback_ = nullptr;
  void* user_ = nullptr;
  std::string running_text_;
};

MiningInfo job_for(int32_t job_id, uint32_t epoch) {
  using namespace zuro::payload_maker;
  const std::string seed = "zuro worker hand-over job " + std::to_string(job_id);
  testing::JobFields fields;
  fields.jobId = job_id;
  fields.jobTag = static_cast<uint64_t>(job_id);
  fields.height = static_cast<int32_t>(0x100 | epoch);
  fields.target = kEasyTarget;
  fields.payload = hex_decode(
      payload_hex(epoch, field_element_from_seed(seed + " block"), 8191, address_from_seed(seed + " address")));
  const std::vector<uint8_t> bytes = testing::job_message(fields);
  MessageReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
  const auto job = parse_job(reader);
  if (job == nullptr) ADD_FAILURE() << "job message " << job_id << " does not parse";
  return job == nullptr ? MiningInfo{} : *job;
}

// Waits for the condition, up to the limit.
bool within(std::chrono::seconds limit, const std::function<bool()>& condition) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

struct Submitted {
  uint32_t job_id;
  uint64_t nonce;
  std::string proof;
};

struct ChurnCase {
  const char* name;
  int batch;
  int parallel;
  int jobs;  // delivered one after the other, each while the previous one's batches run
};

class WorkerHandOver : public ::testing::TestWithParam<ChurnCase> {};

TEST_P(WorkerHandOver, EachNewJobStartsSoonAndNoStaleNonceIsProvedOrSent) {
  const ChurnCase& c = GetParam();
  PoolLibraryDouble::instance().reset();
  PoolLibraryDouble::instance().set_config("extraParams.batch", std::to_string(c.batch));
  PoolLibraryDouble::instance().set_config("extraParams.taskParallel", std::to_string(c.parallel));
  PoolLibraryDouble::instance().set_config("extraParams.cpuAffinityStart", "-1");

  std::mutex submitted_mutex;
  std::vector<Submitted> submitted;
  const ProverCalls calls = RecordingProver::calls();
  ProveWorker worker(PoolLibraryDouble::library(), calls);
  ASSERT_TRUE(worker.start_worker([&](const std::string& proof, uint64_t, uint32_t job_id, uint64_t nonce) {
    std::lock_guard lock(submitted_mutex);
    submitted.push_back({job_id, nonce, proof});
  }));

  // A run under ThreadSanitizer is many times slower; the waits only stop a hung test.
  const std::chrono::seconds limit(kUnderThreadSanitizer ? 1200 : 300);
  RecordingProver& prover = RecordingProver::instance();
  std::vector<MiningInfo> jobs;
  std::vector<Clock::time_point> delivered;
  std::vector<uint64_t> hashes_at_delivery;
  std::map<std::string, int32_t> job_of_text;
  for (int k = 0; k < c.jobs; ++k) {
    jobs.push_back(job_for(100 * (c.batch + 1) + k, static_cast<uint32_t>(k + 1)));
    job_of_text[jobs.back().jobHex()] = jobs.back().jobId();
  }
  for (int k = 0; k < c.jobs; ++k) {
    const std::string& text = jobs[k].jobHex();
    hashes_at_delivery.push_back(worker.worker_hash_count());
    delivered.push_back(Clock::now());
    worker.update_job(jobs[k]);
    ASSERT_TRUE(within(limit,
                       [&] {
                         const auto runs = prover.runs();
                         return std::any_of(runs.begin(), runs.end(),
                                            [&](const auto& run) { return run.text == text; });
                       }))
        << "no prove loop of job " << k;
    // The next job comes while this one's batches run and its nonces wait for their proofs.
    ASSERT_TRUE(within(limit, [&] { return prover.reported(text) > 0; })) << "job " << k << " reported nothing";
  }
  // The last job is mined through to a submission.
  const uint32_t last_id = static_cast<uint32_t>(jobs.back().jobId());
  ASSERT_TRUE(within(limit, [&] {
    std::lock_guard lock(submitted_mutex);
    return std::any_of(submitted.begin(), submitted.end(), [&](const auto& s) { return s.job_id == last_id; });
  })) << "the last job was never submitted";

  const auto runs = prover.runs();
  const auto proofs = prover.proofs();
  for (int k = 1; k < c.jobs; ++k) {
    const auto first_run =
        std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return r.text == jobs[k].jobHex(); });
    ASSERT_NE(first_run, runs.end());
    const double start_delay = seconds_between(delivered[k], first_run->started);
    const uint64_t old_hashes = first_run->hashes_before - hashes_at_delivery[k];
    std::printf("%s: job %d delivered, its first batch %.2f s later, after %llu more nonces of the old job\n", c.name,
                k, start_delay, static_cast<unsigned long long>(old_hashes));
    // The new job waits only for the batches holding a GPU slot at the delivery; no thread
    // starts another batch of the old job. (The time is printed, not checked: it depends on
    // the machine's load. The waits above bound it.)
    EXPECT_LE(old_hashes, static_cast<uint64_t>(c.parallel) * static_cast<uint64_t>(c.batch)) << "job " << k;

    // The verifier is one thread: after a delivery at most the proof it had already begun is
    // of an older job; every queued nonce of one is dropped unproved.
    int stale = 0;
    for (const auto& proof : proofs) {
      if (proof.started < delivered[k]) continue;
      const auto newer =
          std::find_if(jobs.begin() + k, jobs.end(), [&](const auto& j) { return j.jobHex() == proof.text; });
      if (newer == jobs.end()) ++stale;
    }
    EXPECT_LE(stale, 1) << "proofs of replaced jobs begun after job " << k << " was delivered";
  }

  // Every submission is a proof the prover made for that nonce with its own job's payload.
  std::lock_guard lock(submitted_mutex);
  for (const Submitted& s : submitted) {
    const bool made = std::any_of(proofs.begin(), proofs.end(), [&](const auto& p) {
      const auto job = job_of_text.find(p.text);
      return p.nonce == s.nonce && p.proof == s.proof && job != job_of_text.end() &&
             static_cast<uint32_t>(job->second) == s.job_id;
    });
    EXPECT_TRUE(made) << "job " << s.job_id << " nonce " << s.nonce << " was sent with a proof of another job";
  }
  std::printf("%s: %zu proofs, %zu submissions\n", c.name, proofs.size(), submitted.size());
}

// The demo configuration's batch and slots, and small batches for the run under
// ThreadSanitizer.
INSTANTIATE_TEST_SUITE_P(Churn, WorkerHandOver,
                         ::testing::Values(ChurnCase{"demo", 64, 2, 4}, ChurnCase{"small", 4, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zuro::host
