// A scripted prover behind the prover interface's table, for running the worker's threads in
// tests. One process-wide object (the table holds plain functions); each test resets it.
//
// A prove loop reports its script's nonces (those of its payload text) that reach its target,
// then waits until it is stopped; a script is used up by the first loop of its payload, so a
// later loop of the same payload reports only what was scripted since. prove_nonce writes a
// text naming the nonce unless the nonce is set to fail; verify_solution answers the result
// set for the nonce (0 by default). Every epoch upload (create_prove_context) is recorded,
// also the failing ones of undecodable texts, and checked against the running loop's payload.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/worker/prover_calls.h"

namespace zuro::host::testing {

// What the fake's ProveContext handles point to.
struct FakeProveContext {
  std::string text;
  std::atomic<bool> stop{false};
};
inline FakeProveContext* fake(ProveContext* pc) { return reinterpret_cast<FakeProveContext*>(pc); }

struct Solution {
  uint64_t nonce;
  uint64_t target;
};

class FakeProver {
 public:
  static FakeProver& instance() {
    static FakeProver prover;
    return prover;
  }

  void reset() {
    {
      std::lock_guard lock(mutex_);
      state_ = State{};
    }
    proofs_released_.notify_all();
  }

  // Scripting.
  void fail_context() {
    locked([](State& s) { s.context_fail = true; });
  }
  void fail_pools() {
    locked([](State& s) { s.pools_fail = true; });
  }
  void fail_verifier() {
    locked([](State& s) { s.verifier_fail = true; });
  }
  // The next `count` init_context calls fail (answer -1).
  void fail_init(int count) {
    locked([&](State& s) { s.init_failures = count; });
  }
  void undecodable(const std::string& text) {
    locked([&](State& s) { s.undecodable.insert(text); });
  }
  void script(const std::string& text, std::vector<Solution> solutions) {
    locked([&](State& s) { s.scripts[text] = std::move(solutions); });
  }
  void fail_proof(uint64_t nonce) {
    locked([&](State& s) { s.failing_proofs.insert(nonce); });
  }
  void verify_result(uint64_t nonce, int32_t result) {
    locked([&](State& s) { s.results[nonce] = result; });
  }
  // While held, prove_nonce waits (a verifier that is far behind).
  void hold_proofs() {
    locked([](State& s) { s.proofs_held = true; });
  }
  void release_proofs() {
    locked([](State& s) { s.proofs_held = false; });
    proofs_released_.notify_all();
  }
  // How many prove_nonce calls are waiting for release_proofs.
  int held_proofs() const { return copy(&State::waiting_proofs); }

  // Observations.
  struct InitCall {
    uint32_t parallel, batch;
    int32_t affinity;
    uint32_t threads;
  };
  std::vector<InitCall> init_calls() const { return copy(&State::init_calls); }
  std::vector<std::string> uploads() const { return copy(&State::uploads); }
  std::vector<std::string> runs() const { return copy(&State::runs); }
  std::vector<uint64_t> proved() const { return copy(&State::proved); }
  int foreign_uploads() const { return copy(&State::foreign_uploads); }
  // Epoch uploads asked for before any init_context succeeded.
  int uploads_before_set_up() const { return copy(&State::uploads_before_set_up); }
  int live_contexts() const { return copy(&State::live_contexts); }

  static std::string proof_text(uint64_t nonce) {
    std::string text = "proof-" + std::to_string(nonce) + "-";
    text.resize(274, 'p');
    return text;
  }

  static const ProverCalls& calls() {
    static const ProverCalls table{&capi_version,
                                   &create_context,
                                   &create_thread_pools,
                                   &create_verifier,
                                   &init_context,
                                   &create_prove_context,
                                   &describe_prove_context_failure,
                                   &run_proving,
                                   &stop_proving,
                                   &destroy_prove_context,
                                   &prove_nonce,
                                   &verify_solution,
                                   &hash_count};
    return table;
  }

 private:
  struct State {
    bool context_fail = false;
    bool pools_fail = false;
    bool verifier_fail = false;
    bool proofs_held = false;
    int waiting_proofs = 0;
    int init_failures = 0;
    std::set<std::string> undecodable;
    std::map<std::string, std::vector<Solution>> scripts;
    std::set<uint64_t> failing_proofs;
    std::map<uint64_t, int32_t> results;
    std::vector<InitCall> init_calls;
    std::vector<std::string> uploads;
    std::vector<std::string> runs;
    std::vector<uint64_t> proved;
    std::string running;  // payload of the running prove loop; empty when none runs
    int foreign_uploads = 0;
    bool set_up = false;
    int uploads_before_set_up = 0;
    int live_contexts = 0;
    uint64_t hashes = 0;
  };

  template <typename F>
  void locked(F f) {
    std::lock_guard lock(mutex_);
    f(state_);
  }
  template <typename T>
  T copy(T State::*member) const {
    std::lock_guard lock(mutex_);
    return state_.*member;
  }

  static const char* capi_version() { return "fake prover 1.0"; }
  static VezozidContext* create_context() {
    std::lock_guard lock(instance().mutex_);
    return instance().state_.context_fail ? nullptr : reinterpret_cast<VezozidContext*>(0x10);
  }
  static ThreadPools* create_thread_pools(VezozidContext*, const char*) {
    std::lock_guard lock(instance().mutex_);
    return instance().state_.pools_fail ? nullptr : reinterpret_cast<ThreadPools*>(0x20);
  }
  static VerifyHandle* create_verifier(VezozidContext*, const char*) {
    std::lock_guard lock(instance().mutex_);
    return instance().state_.verifier_fail ? nullptr : reinterpret_cast<VerifyHandle*>(0x30);
  }
  static int32_t init_context(VezozidContext*, uint32_t parallel, uint32_t batch, int32_t affinity, uint32_t threads) {
    int32_t result = 0;
    instance().locked([&](State& s) {
      s.init_calls.push_back({parallel, batch, affinity, threads});
      if (s.init_failures > 0) {
        --s.init_failures;
        result = -1;
      } else {
        s.set_up = true;
      }
    });
    return result;
  }
  static ProveContext* create_prove_context(ThreadPools*, const char* text) {
    FakeProver& self = instance();
    std::lock_guard lock(self.mutex_);
    State& s = self.state_;
    s.uploads.push_back(text);
    if (!s.running.empty() && s.running != text) ++s.foreign_uploads;
    if (!s.set_up) ++s.uploads_before_set_up;
    context_failure().clear();
    if (s.undecodable.count(text) != 0) {
      context_failure() = "the payload does not decode";
      return nullptr;
    }
    ++s.live_contexts;
    auto* context = new FakeProveContext;
    context->text = text;
    return reinterpret_cast<ProveContext*>(context);
  }
  // Per thread, as in the prover.
  static std::string& context_failure() {
    thread_local std::string reason;
    return reason;
  }
  static int32_t describe_prove_context_failure(char* out, int32_t length) {
    if (out == nullptr || length <= 0) return 0;
    const std::string& reason = context_failure();
    const size_t written = std::min(reason.size(), static_cast<size_t>(length) - 1);
    std::memcpy(out, reason.data(), written);
    out[written] = '\0';
    return static_cast<int32_t>(reason.size());
  }
  static void run_proving(ProveContext* pc, uint64_t minimum_target, int32_t, SolutionCallback callback, void* user) {
    FakeProver& self = instance();
    std::vector<Solution> solutions;
    {
      std::lock_guard lock(self.mutex_);
      self.state_.running = fake(pc)->text;
      self.state_.runs.push_back(fake(pc)->text);
      if (auto script = self.state_.scripts.extract(fake(pc)->text)) solutions = std::move(script.mapped());
    }
    for (const Solution& solution : solutions) {
      {
        std::lock_guard lock(self.mutex_);
        ++self.state_.hashes;
      }
      // As the prover does: only nonces that reach the loop's target are reported.
      if (solution.target >= minimum_target) callback(user, solution.nonce, solution.target);
    }
    while (!fake(pc)->stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(self.mutex_);
    self.state_.running.clear();
  }
  static void stop_proving(ProveContext* pc) { fake(pc)->stop.store(true); }
  static void destroy_prove_context(ProveContext* pc) {
    instance().locked([](State& s) { --s.live_contexts; });
    delete fake(pc);
  }
  static uint64_t prove_nonce(ProveContext*, uint64_t nonce, char* out) {
    FakeProver& self = instance();
    std::unique_lock lock(self.mutex_);
    ++self.state_.waiting_proofs;
    self.proofs_released_.wait(lock, [&] { return !self.state_.proofs_held; });
    --self.state_.waiting_proofs;
    self.state_.proved.push_back(nonce);
    if (self.state_.failing_proofs.count(nonce) != 0) return UINT64_MAX;
    const std::string text = proof_text(nonce);
    std::memcpy(out, text.data(), text.size());
    return nonce;
  }
  static int32_t verify_solution(VerifyHandle*, const char*, const char* solution, uint64_t) {
    FakeProver& self = instance();
    std::lock_guard lock(self.mutex_);
    const uint64_t nonce = std::stoull(std::string(solution).substr(6));
    const auto found = self.state_.results.find(nonce);
    return found == self.state_.results.end() ? 0 : found->second;
  }
  static uint64_t hash_count(ThreadPools*) {
    std::lock_guard lock(instance().mutex_);
    return instance().state_.hashes;
  }

  mutable std::mutex mutex_;
  std::condition_variable proofs_released_;
  State state_;
};

}  // namespace zuro::host::testing
