#include "gpu/backend/thread_pool_t.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace zuro::gpu {
namespace {

TEST(ThreadPool, ZeroWorkersMeansOnePerHardwareThread) {
  thread_pool_t pool(0);
  EXPECT_EQ(pool.size(), std::max(1u, std::thread::hardware_concurrency()));
  thread_pool_t three(3);
  EXPECT_EQ(three.size(), 3u);
}

// Jobs still queued when destruction starts all run before it returns; each runs once.
TEST(ThreadPool, DestructionRunsEveryQueuedJob) {
  constexpr int kJobs = 2000;
  std::vector<std::atomic<int>> runs(kJobs);
  {
    thread_pool_t pool(3);
    for (int i = 0; i < kJobs; ++i) pool.enqueue([&runs, i] { runs[i].fetch_add(1); });
  }
  for (int i = 0; i < kJobs; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
}

// With one worker the jobs run in the order queued, on a thread other than the caller's.
TEST(ThreadPool, OneWorkerRunsJobsFirstInFirstOut) {
  std::vector<int> order;
  std::set<std::thread::id> threads;
  std::mutex mutex;
  {
    thread_pool_t pool(1);
    for (int i = 0; i < 100; ++i)
      pool.enqueue([&, i] {
        std::lock_guard lock(mutex);
        order.push_back(i);
        threads.insert(std::this_thread::get_id());
      });
  }
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

// Jobs spread over the workers: with as many blocking jobs as workers, all must be running at
// once for any of them to finish.
TEST(ThreadPool, JobsRunConcurrentlyOnEveryWorker) {
  constexpr int kWorkers = 4;
  std::atomic<int> arrived{0};
  {
    thread_pool_t pool(kWorkers);
    for (int i = 0; i < kWorkers; ++i)
      pool.enqueue([&] {
        arrived.fetch_add(1);
        while (arrived.load() < kWorkers) std::this_thread::yield();
      });
  }
  EXPECT_EQ(arrived.load(), kWorkers);
}

TEST(ThreadPool, IdlePoolStopsPromptly) {
  for (int i = 0; i < 20; ++i) thread_pool_t pool(2);
}

}  // namespace
}  // namespace zuro::gpu
