#include "puzzle/search/proving_run.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <system_error>
#include <thread>

#include "base/invariant_stop.h"

namespace zuro::puzzle {

namespace {

// One write, so that lines of several loops do not interleave.
void print_batch_failure(const std::string& text) {
  const std::string line = "Failed run proving: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// Reads the batch size anew and runs one batch. An exception out of either is a failed batch
// like any other: it must not leave the pool thread (nor reach a C caller).
Result<std::vector<BatchTarget>, std::string> run_batch(const ProvingRun& run, std::size_t thread_index) {
  try {
    const uint32_t n = run.batch_size();
    return run.prove_batch(thread_index, n);
  } catch (const std::exception& e) {
    return Err{std::string(e.what())};
  } catch (...) {
    return Err{std::string("unknown exception")};
  }
}

}  // namespace

void proving_loop(std::size_t thread_index, const ProvingRun& run) {
  while (!run.stop.load()) {
    if (run.slot_gate != nullptr && !run.slot_gate->acquire(run.stop)) break;
    // The slot goes back before the callbacks, which may block while the host catches up.
    auto targets = [&] {
      const SlotHold hold(run.slot_gate);
      return run_batch(run, thread_index);
    }();
    if (!targets) {
      print_batch_failure(targets.error());
      break;
    }
    run.hash_counter.fetch_add(targets.value().size());
    for (const BatchTarget& target : targets.value()) {
      if (target.proof_target >= run.minimum_target) run.callback(run.user, target.nonce, target.proof_target);
    }
  }
  run.stop.exchange(true);
}

void proving_timer(std::atomic<bool>& stop, int32_t limit_ms) {
  using namespace std::chrono;
  const auto start = steady_clock::now();
  const auto limit = seconds(limit_ms / 1000) + nanoseconds(int64_t{limit_ms % 1000} * 1'000'000);
  while (!stop.load()) {
    std::this_thread::sleep_for(milliseconds(100));
    if (steady_clock::now() - start > limit) {
      stop.exchange(true);
      return;
    }
  }
}

void run_proving(ProverPool& pool, std::atomic<bool>& stop, std::atomic<uint64_t>& hash_counter,
                 uint64_t minimum_target, int32_t time_limit_ms, const BatchSizeReader& batch_size,
                 const ProveBatchStep& prove_batch, SolutionCallback callback, void* user, SlotGate* slot_gate) {
  const ProvingRun run{stop, hash_counter, minimum_target, batch_size, prove_batch, callback, user, slot_gate};
  std::thread timer;
  if (time_limit_ms > 0) {
    try {
      timer = std::thread(proving_timer, std::ref(stop), time_limit_ms);
    } catch (const std::system_error& e) {
      stop_on_broken_invariant_f("failed to spawn thread: %s", e.what());
    }
  }
  // The loops turn every failure into a printed line, so nothing is thrown here.
  pool.broadcast([&run](std::size_t thread_index) { proving_loop(thread_index, run); });
  if (timer.joinable()) timer.join();
  stop.store(false);
}

void stop_proving(std::atomic<bool>& stop) { stop.exchange(true); }

uint64_t hash_count(const std::atomic<uint64_t>& hash_counter) { return hash_counter.load(); }

}  // namespace zuro::puzzle
