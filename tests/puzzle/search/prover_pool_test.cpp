#include "puzzle/search/prover_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/cpu_count.h"

namespace zuro::puzzle {
namespace {

std::unique_ptr<ProverPool> make_pool(std::size_t threads, ProverPool::StartHandler handler = {}) {
  auto pool = ProverPool::create(threads, std::move(handler));
  if (!pool) ADD_FAILURE() << "pool creation failed: " << pool.error();
  return std::move(pool).value();
}

struct ThreadRecord {
  std::size_t index;
  pid_t tid;
};

TEST(ProverPoolBroadcast, RunsOncePerThreadWithDistinctIndicesOnStableThreads) {
  auto pool = make_pool(4);
  ASSERT_EQ(pool->thread_count(), 4u);
  std::vector<pid_t> tid_of_index(4, 0);
  for (int round = 0; round < 50; ++round) {
    std::mutex mutex;
    std::vector<ThreadRecord> records;
    pool->broadcast([&](std::size_t index) {
      std::lock_guard lock(mutex);
      records.push_back({index, ::gettid()});
    });
    ASSERT_EQ(records.size(), 4u) << "round " << round;
    std::set<std::size_t> indices;
    std::set<pid_t> tids;
    for (const auto& r : records) {
      indices.insert(r.index);
      tids.insert(r.tid);
      EXPECT_NE(r.tid, ::gettid()) << "the caller is not a pool thread";
      if (round == 0) tid_of_index.at(r.index) = r.tid;
      EXPECT_EQ(tid_of_index.at(r.index), r.tid) << "index " << r.index << " moved to another thread";
    }
    EXPECT_EQ(indices, (std::set<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(tids.size(), 4u);
  }
}

TEST(ProverPoolBroadcast, WaitsForEveryThreadBeforeReturning) {
  auto pool = make_pool(3);
  std::atomic<int> finished{0};
  pool->broadcast([&](std::size_t index) {
    // Thread 0 is the slowest: the caller must wait for the last one, not the first.
    usleep(static_cast<useconds_t>(1000 * (3 - index)));
    finished.fetch_add(1);
  });
  EXPECT_EQ(finished.load(), 3);
}

TEST(ProverPoolBroadcast, BroadcastsFromSeveralCallersRunOneAfterTheOther) {
  auto pool = make_pool(3);
  std::mutex mutex;
  int active_caller = -1;
  int active_bodies = 0;
  bool overlapped = false;
  int runs = 0;
  std::vector<std::thread> callers;
  for (int caller = 0; caller < 4; ++caller) {
    callers.emplace_back([&, caller] {
      for (int i = 0; i < 20; ++i) {
        pool->broadcast([&](std::size_t) {
          {
            std::lock_guard lock(mutex);
            if (active_bodies > 0 && active_caller != caller) overlapped = true;
            active_caller = caller;
            ++active_bodies;
            ++runs;
          }
          usleep(200);
          std::lock_guard lock(mutex);
          --active_bodies;
        });
      }
    });
  }
  for (auto& t : callers) t.join();
  EXPECT_EQ(runs, 4 * 20 * 3);
  EXPECT_FALSE(overlapped) << "bodies of two broadcasts ran at the same time";
}

TEST(ProverPoolBroadcast, RethrowsTheFirstExceptionAfterAllThreadsReturnAndStaysUsable) {
  auto pool = make_pool(4);
  std::atomic<int> returned{0};
  EXPECT_THROW(pool->broadcast([&](std::size_t index) {
    returned.fetch_add(1);
    if (index == 1) throw std::runtime_error("thread 1 failed");
  }),
               std::runtime_error);
  EXPECT_EQ(returned.load(), 4);
  std::atomic<int> again{0};
  pool->broadcast([&](std::size_t) { again.fetch_add(1); });
  EXPECT_EQ(again.load(), 4);
}

thread_local bool t_start_handler_ran = false;

TEST(ProverPoolThreads, StartHandlerRunsFirstOnEachThreadWithItsIndex) {
  std::mutex mutex;
  std::atomic<int> bodies_before_handler{0};
  std::vector<ThreadRecord> started;
  auto pool = make_pool(5, [&](std::size_t index) {
    t_start_handler_ran = true;
    std::lock_guard lock(mutex);
    started.push_back({index, ::gettid()});
  });
  std::vector<ThreadRecord> ran;
  pool->broadcast([&](std::size_t index) {
    if (!t_start_handler_ran) bodies_before_handler.fetch_add(1);
    std::lock_guard lock(mutex);
    ran.push_back({index, ::gettid()});
  });
  EXPECT_EQ(bodies_before_handler.load(), 0);
  ASSERT_EQ(started.size(), 5u);
  ASSERT_EQ(ran.size(), 5u);
  for (const auto& body : ran) {
    int matches = 0;
    for (const auto& handler : started) {
      if (handler.tid == body.tid) {
        ++matches;
        EXPECT_EQ(handler.index, body.index) << "handler and body saw different indices on one thread";
      }
    }
    EXPECT_EQ(matches, 1) << "thread " << body.tid;
  }
}

TEST(ProverPoolThreads, StackIsEightMebibytes) {
  auto pool = make_pool(3);
  std::mutex mutex;
  std::vector<std::size_t> sizes;
  pool->broadcast([&](std::size_t) {
    pthread_attr_t attr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &size);
      pthread_attr_destroy(&attr);
    }
    std::lock_guard lock(mutex);
    sizes.push_back(size);
  });
  EXPECT_EQ(sizes, std::vector<std::size_t>(3, 8388608u));
}

TEST(ProverPoolThreads, ZeroThreadsMeansOnePerLogicalCpu) {
  auto pool = make_pool(0);
  EXPECT_EQ(pool->thread_count(), logical_cpu_count());
  std::atomic<std::size_t> runs{0};
  pool->broadcast([&](std::size_t) { runs.fetch_add(1); });
  EXPECT_EQ(runs.load(), logical_cpu_count());
}

TEST(ProverPoolThreads, StackBelowTheSystemMinimumFailsWithTheSystemText) {
  auto pool = ProverPool::create(2, {}, 1);
  ASSERT_FALSE(pool);
  EXPECT_EQ(pool.error(), "Invalid argument (os error 22)");
}

// Fails the third start; the threads already started must be stopped and joined.
std::atomic<int> g_starts{0};
std::atomic<int> g_bodies_ended{0};
Result<NativeThread*, std::string> fail_third_start(std::size_t stack_bytes, std::function<void()> body) {
  if (g_starts.fetch_add(1) == 2) return Err{std::string("Resource temporarily unavailable (os error 11)")};
  return start_native_thread(stack_bytes, [body = std::move(body)] {
    body();
    g_bodies_ended.fetch_add(1);
  });
}

TEST(ProverPoolThreads, AThreadThatCannotStartFailsThePoolAfterJoiningTheOthers) {
  g_starts = 0;
  g_bodies_ended = 0;
  std::atomic<int> handlers{0};
  auto pool = ProverPool::create(
      5, [&](std::size_t) { handlers.fetch_add(1); }, ProverPool::kStackBytes, fail_third_start);
  ASSERT_FALSE(pool);
  EXPECT_EQ(pool.error(), "Resource temporarily unavailable (os error 11)");
  EXPECT_EQ(g_starts.load(), 3);
  EXPECT_EQ(g_bodies_ended.load(), 2) << "the two started threads were not joined";
  EXPECT_EQ(handlers.load(), 2);
}

Result<NativeThread*, std::string> throw_on_second_start(std::size_t stack_bytes, std::function<void()> body) {
  if (g_starts.fetch_add(1) == 1) throw std::runtime_error("no memory for a thread");
  return start_native_thread(stack_bytes, [body = std::move(body)] {
    body();
    g_bodies_ended.fetch_add(1);
  });
}

TEST(ProverPoolThreads, AThrowingThreadStartFailsThePoolAfterJoiningTheOthers) {
  g_starts = 0;
  g_bodies_ended = 0;
  auto pool = ProverPool::create(3, {}, ProverPool::kStackBytes, throw_on_second_start);
  ASSERT_FALSE(pool);
  EXPECT_EQ(pool.error(), "no memory for a thread");
  EXPECT_EQ(g_bodies_ended.load(), 1);
}

TEST(ProverPoolThreads, DestructionJoinsIdleThreads) {
  g_starts = 0;
  g_bodies_ended = 0;
  {
    auto pool = ProverPool::create(3, {}, ProverPool::kStackBytes, [](std::size_t stack, std::function<void()> body) {
      g_starts.fetch_add(1);
      return start_native_thread(stack, [body = std::move(body)] {
        body();
        g_bodies_ended.fetch_add(1);
      });
    });
    ASSERT_TRUE(pool);
    pool.value()->broadcast([](std::size_t) {});
    EXPECT_EQ(g_bodies_ended.load(), 0);
  }
  EXPECT_EQ(g_bodies_ended.load(), 3);
}

}  // namespace
}  // namespace zuro::puzzle
