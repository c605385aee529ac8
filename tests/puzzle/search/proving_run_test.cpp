#include "puzzle/search/proving_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zuro::puzzle {
namespace {

using Targets = Result<std::vector<BatchTarget>, std::string>;

// What the callback saw, in call order.
struct Reports {
  std::mutex mutex;
  std::vector<BatchTarget> items;
  std::vector<void*> users;
};

void record_report(void* user, uint64_t nonce, uint64_t proof_target) {
  auto* reports = static_cast<Reports*>(user);
  std::lock_guard lock(reports->mutex);
  reports->items.push_back({nonce, proof_target});
  reports->users.push_back(user);
}

// n items with nonces counting up from `first` and a target of 0 (so a minimum of 0 reports them).
std::vector<BatchTarget> plain_items(uint64_t first, uint32_t n) {
  std::vector<BatchTarget> items;
  for (uint32_t i = 0; i < n; ++i) items.push_back({first + i, 0});
  return items;
}

struct Search {
  explicit Search(std::size_t threads) {
    auto created = ProverPool::create(threads, {});
    if (!created) ADD_FAILURE() << created.error();
    pool = std::move(created).value();
  }

  void run(uint64_t minimum_target, int32_t time_limit_ms, const BatchSizeReader& batch_size,
           const ProveBatchStep& step, Reports* reports = nullptr, SlotGate* slot_gate = nullptr) {
    static Reports ignored;
    Reports* user = reports ? reports : &ignored;
    run_proving(*pool, stop, hash_counter, minimum_target, time_limit_ms, batch_size, step, record_report, user,
                slot_gate);
  }

  std::unique_ptr<ProverPool> pool;
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> hash_counter{0};
};

BatchSizeReader fixed_batch(uint32_t n) {
  return [n] { return n; };
}

// Per pool thread: batches run and batches begun while the stop flag was already set. A loop
// tests the flag after every batch and the flag stays set until the run ends, so at most one
// batch per loop can begin after a stop.
struct BatchLog {
  explicit BatchLog(std::size_t threads) : batches(threads), begun_after_stop(threads) {}
  void begin(std::size_t index, const std::atomic<bool>& stop) {
    batches.at(index).fetch_add(1);
    if (stop.load()) begun_after_stop.at(index).fetch_add(1);
  }
  uint64_t total() const {
    uint64_t sum = 0;
    for (const auto& b : batches) sum += b.load();
    return sum;
  }
  void expect_at_most_one_batch_after_stop() const {
    for (std::size_t i = 0; i < begun_after_stop.size(); ++i)
      EXPECT_LE(begun_after_stop[i].load(), 1) << "thread " << i << " went on after the stop";
  }
  std::vector<std::atomic<int>> batches;
  std::vector<std::atomic<int>> begun_after_stop;
};

TEST(RunProvingStop, StopBeforeTheRunEndsEveryLoopAtItsFirstCheck) {
  for (int32_t limit : {0, 1000}) {
    Search search(4);
    std::atomic<int> reads{0}, batches{0};
    stop_proving(search.stop);
    search.run(
        0, limit, [&] { return static_cast<uint32_t>(reads.fetch_add(1) + 1); },
        [&](std::size_t, uint32_t n) -> Targets {
          batches.fetch_add(1);
          return plain_items(0, n);
        });
    EXPECT_EQ(reads.load(), 0) << "limit " << limit;
    EXPECT_EQ(batches.load(), 0) << "limit " << limit;
    EXPECT_EQ(hash_count(search.hash_counter), 0u);
    EXPECT_FALSE(search.stop.load()) << "limit " << limit;
  }
}

TEST(RunProvingStop, StopFromAnotherThreadEndsEveryLoopAfterItsCurrentBatch) {
  Search search(3);
  BatchLog log(3);
  std::thread runner([&] {
    search.run(0, 0, fixed_batch(4), [&](std::size_t index, uint32_t n) -> Targets {
      log.begin(index, search.stop);
      usleep(1000);
      return plain_items(0, n);
    });
  });
  while (hash_count(search.hash_counter) < 60) usleep(500);
  stop_proving(search.stop);
  runner.join();
  EXPECT_FALSE(search.stop.load());
  EXPECT_EQ(hash_count(search.hash_counter), 4 * log.total());
  log.expect_at_most_one_batch_after_stop();
}

TEST(RunProvingStop, AFailingBatchPrintsOneLineAndEndsEveryLoop) {
  Search search(4);
  BatchLog log(4);
  std::atomic<uint64_t> items_returned{0};
  testing::internal::CaptureStderr();
  search.run(0, 0, fixed_batch(3), [&](std::size_t index, uint32_t n) -> Targets {
    log.begin(index, search.stop);
    if (index == 2) return Err{std::string("msm cudaMemcpyAsync@412 failed: out of memory")};
    usleep(5000);
    items_returned.fetch_add(n);
    return plain_items(0, n);
  });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Failed run proving: msm cudaMemcpyAsync@412 failed: out of memory\n");
  EXPECT_FALSE(search.stop.load());
  EXPECT_EQ(log.batches[2].load(), 1);
  EXPECT_EQ(hash_count(search.hash_counter), items_returned.load()) << "the failed batch counts nothing";
  log.expect_at_most_one_batch_after_stop();
}

TEST(RunProvingStop, AThrowingBatchOrBatchSizeReadIsAFailedBatch) {
  {
    Search search(2);
    testing::internal::CaptureStderr();
    search.run(0, 0, fixed_batch(3), [&](std::size_t index, uint32_t n) -> Targets {
      if (index == 0) throw std::runtime_error("out of nonces");
      usleep(2000);
      return plain_items(0, n);
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed run proving: out of nonces\n");
    EXPECT_FALSE(search.stop.load());
  }
  {
    Search search(1);
    testing::internal::CaptureStderr();
    search.run(
        0, 0, []() -> uint32_t { throw 42; }, [&](std::size_t, uint32_t n) -> Targets { return plain_items(0, n); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed run proving: unknown exception\n");
    EXPECT_FALSE(search.stop.load());
  }
}

// Batches that hold the gate's two slots wait inside the step until the test lets them go, so
// whatever else enters the step has begun a batch without a slot.
TEST(RunProvingSlots, LoopsWaitingForASlotWhenStoppedBeginNoBatch) {
  Search search(6);
  SlotGate gate(2);
  std::mutex mutex;
  std::condition_variable changed;
  int begun = 0, inside = 0, most_inside = 0;
  bool let_go = false;
  std::thread runner([&] {
    search.run(
        0, 0, fixed_batch(4),
        [&](std::size_t, uint32_t n) -> Targets {
          std::unique_lock lock(mutex);
          ++begun;
          most_inside = std::max(most_inside, ++inside);
          changed.notify_all();
          changed.wait(lock, [&] { return let_go; });
          --inside;
          return plain_items(0, n);
        },
        nullptr, &gate);
  });
  {
    std::unique_lock lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return begun >= 2; }));
  }
  // Time for the other four loops to reach the gate; a loop that has not reached it by the
  // stop ends at its flag test, which begins no batch either.
  usleep(50000);
  stop_proving(search.stop);
  {
    std::lock_guard lock(mutex);
    let_go = true;
  }
  changed.notify_all();
  runner.join();
  EXPECT_EQ(begun, 2) << "a loop stopped while it waited for a slot began a batch";
  EXPECT_EQ(most_inside, 2);
  EXPECT_EQ(hash_count(search.hash_counter), 8u);
  EXPECT_FALSE(search.stop.load());
}

// Many loops over two slots, as the miner runs on the CPU layer: the step itself queues for
// one of two slots the way the GPU backend does, without a look at the stop flag. After a
// stop only the batches that hold slots finish, so the run ends after about one batch time
// instead of one batch per loop: without the gate every queued loop would begin its batch.
TEST(RunProvingSlots, AStopWaitsOnlyForTheBatchesHoldingSlots) {
  constexpr std::size_t kLoops = 20;
  constexpr auto kBatchTime = std::chrono::milliseconds(100);
  Search search(kLoops);
  SlotGate gate(2);
  std::mutex mutex;
  std::condition_variable slot_freed;
  int backend_free = 2, inside = 0, most_inside = 0, begun_after_stop = 0;
  std::atomic<int> batches{0};
  std::chrono::steady_clock::time_point returned;
  std::thread runner([&] {
    search.run(
        0, 0, fixed_batch(2),
        [&](std::size_t, uint32_t n) -> Targets {
          {
            std::unique_lock lock(mutex);
            slot_freed.wait(lock, [&] { return backend_free > 0; });
            --backend_free;
            most_inside = std::max(most_inside, ++inside);
            if (search.stop.load()) ++begun_after_stop;
          }
          std::this_thread::sleep_for(kBatchTime);
          {
            std::lock_guard lock(mutex);
            ++backend_free;
            --inside;
          }
          slot_freed.notify_one();
          batches.fetch_add(1);
          return plain_items(0, n);
        },
        nullptr, &gate);
    returned = std::chrono::steady_clock::now();
  });
  while (batches.load() < 6) usleep(1000);
  const auto stopped = std::chrono::steady_clock::now();
  stop_proving(search.stop);
  runner.join();
  // Only a loop that took a slot just before the stop can begin after it, at most one per slot.
  EXPECT_LE(begun_after_stop, 2);
  EXPECT_LE(most_inside, 2);
  std::printf("stop to return: %.0f ms, batch time %lld ms\n",
              std::chrono::duration<double, std::milli>(returned - stopped).count(),
              static_cast<long long>(kBatchTime.count()));
  EXPECT_EQ(hash_count(search.hash_counter), 2u * static_cast<uint64_t>(batches.load()));
  EXPECT_FALSE(search.stop.load());
}

TEST(RunProvingTimer, ALimitEndsTheRunOnlyAfterItHasPassed) {
  Search search(2);
  BatchLog log(2);
  const auto start = std::chrono::steady_clock::now();
  search.run(0, 300, fixed_batch(2), [&](std::size_t index, uint32_t n) -> Targets {
    log.begin(index, search.stop);
    usleep(20000);
    return plain_items(0, n);
  });
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GT(elapsed, std::chrono::milliseconds(300));
  EXPECT_FALSE(search.stop.load());
  EXPECT_GT(log.total(), 0u);
  log.expect_at_most_one_batch_after_stop();
}

TEST(RunProvingTimer, ZeroOrNegativeLimitStartsNoTimer) {
  // The run lasts well beyond a few timer periods and ends only when the step stops it.
  for (int32_t limit : {0, -1, INT32_MIN}) {
    Search search(1);
    int batches = 0;
    search.run(0, limit, fixed_batch(1), [&](std::size_t, uint32_t n) -> Targets {
      if (++batches == 150) stop_proving(search.stop);
      usleep(2000);
      return plain_items(0, n);
    });
    EXPECT_EQ(batches, 150) << "limit " << limit;
    EXPECT_FALSE(search.stop.load());
  }
}

TEST(ProvingTimer, SetsTheFlagOnceTheLimitHasPassed) {
  std::atomic<bool> stop{false};
  const auto start = std::chrono::steady_clock::now();
  proving_timer(stop, 150);
  EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  EXPECT_TRUE(stop.load());
}

TEST(ProvingTimer, EndsWhenTheFlagIsAlreadySet) {
  std::atomic<bool> stop{true};
  proving_timer(stop, 60 * 60 * 1000);  // would otherwise run for an hour
  EXPECT_TRUE(stop.load());
}

TEST(RunProvingCounter, GrowsByTheItemsOfEveryBatchAcrossRuns) {
  Search search(1);
  // Batches of 8 nonces; some lose nonces whose targets could not be computed.
  const std::vector<uint32_t> kept = {8, 7, 8, 0, 5};
  std::size_t batch = 0;
  auto step = [&](std::size_t, uint32_t n) -> Targets {
    EXPECT_EQ(n, 8u);
    const uint32_t count = kept[batch++ % kept.size()];
    if (batch % kept.size() == 0) stop_proving(search.stop);
    return plain_items(0, count);
  };
  search.run(0, 0, fixed_batch(8), step);
  EXPECT_EQ(hash_count(search.hash_counter), 28u);
  search.run(0, 0, fixed_batch(8), step);
  EXPECT_EQ(hash_count(search.hash_counter), 56u) << "the counter is never reset";
}

TEST(RunProvingBatchSize, IsReadAnewBeforeEveryBatch) {
  Search search(1);
  uint32_t next = 0;
  std::vector<uint32_t> seen;
  search.run(
      0, 0, [&] { return ++next; },
      [&](std::size_t, uint32_t n) -> Targets {
        seen.push_back(n);
        if (n == 6) stop_proving(search.stop);
        return plain_items(0, n);
      });
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(next, 6u);
  EXPECT_EQ(hash_count(search.hash_counter), 21u);
}

TEST(RunProvingBatchSize, EveryLoopReadsItsOwnValue) {
  Search search(3);
  std::atomic<uint32_t> next{0};
  std::mutex mutex;
  std::vector<uint32_t> seen;
  search.run(
      0, 0, [&] { return next.fetch_add(1) + 1; },
      [&](std::size_t, uint32_t n) -> Targets {
        {
          std::lock_guard lock(mutex);
          seen.push_back(n);
        }
        if (n >= 30) stop_proving(search.stop);
        return plain_items(0, n);
      });
  std::sort(seen.begin(), seen.end());
  std::vector<uint32_t> expected(next.load());
  for (uint32_t i = 0; i < expected.size(); ++i) expected[i] = i + 1;
  EXPECT_EQ(seen, expected) << "one read per batch, each value used once";
}

TEST(RunProvingReports, MinimumTargetFiltersUnsigned) {
  const std::vector<BatchTarget> batch = {
      {11, 0}, {12, 1}, {13, 0x7FFFFFFFFFFFFFFF}, {14, 0x8000000000000000}, {15, UINT64_MAX - 1}, {16, UINT64_MAX},
  };
  struct Case {
    uint64_t minimum;
    std::vector<uint64_t> nonces;
  };
  const Case cases[] = {
      {0, {11, 12, 13, 14, 15, 16}},      {1, {12, 13, 14, 15, 16}}, {2, {13, 14, 15, 16}},
      {0x8000000000000000, {14, 15, 16}}, {UINT64_MAX, {16}},
  };
  for (const Case& c : cases) {
    Search search(1);
    Reports reports;
    search.run(
        c.minimum, 0, fixed_batch(6),
        [&](std::size_t, uint32_t) -> Targets {
          stop_proving(search.stop);
          return batch;
        },
        &reports);
    std::vector<uint64_t> nonces;
    for (std::size_t i = 0; i < reports.items.size(); ++i) {
      nonces.push_back(reports.items[i].nonce);
      const auto source = std::find_if(batch.begin(), batch.end(),
                                       [&](const BatchTarget& t) { return t.nonce == reports.items[i].nonce; });
      ASSERT_NE(source, batch.end());
      EXPECT_EQ(reports.items[i].proof_target, source->proof_target);
      EXPECT_EQ(reports.users[i], &reports);
    }
    EXPECT_EQ(nonces, c.nonces) << "minimum " << c.minimum;
    EXPECT_EQ(hash_count(search.hash_counter), 6u) << "every nonce tried counts, reported or not";
  }
}

// Two loops meet inside the callback: neither leaves until the other has arrived.
struct Rendezvous {
  std::mutex mutex;
  std::condition_variable arrived;
  int inside = 0;
  bool met = false;
  std::atomic<bool>* stop = nullptr;
};

void meet_in_callback(void* user, uint64_t, uint64_t) {
  auto* r = static_cast<Rendezvous*>(user);
  std::unique_lock lock(r->mutex);
  ++r->inside;
  r->arrived.notify_all();
  // A generous bound instead of a hang if calls were serialised.
  if (r->arrived.wait_for(lock, std::chrono::seconds(10), [&] { return r->inside >= 2; })) r->met = true;
  // Only now: a stop before the second loop's first batch would keep it from ever arriving.
  stop_proving(*r->stop);
}

TEST(RunProvingReports, CallbacksMayRunConcurrently) {
  Search search(2);
  Rendezvous rendezvous;
  rendezvous.stop = &search.stop;
  run_proving(
      *search.pool, search.stop, search.hash_counter, 0, 0, fixed_batch(1),
      [&](std::size_t index, uint32_t) -> Targets {
        return std::vector<BatchTarget>{{index, 5}};
      },
      meet_in_callback, &rendezvous);
  EXPECT_TRUE(rendezvous.met);
  EXPECT_EQ(rendezvous.inside, 2);
}

}  // namespace
}  // namespace zuro::puzzle
