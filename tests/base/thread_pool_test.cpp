// The TBB facade: pool sizes seen by the running work, chunking, and the default pool.
#include "base/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/cpu_count.h"

namespace zuro {
namespace {

TEST(DefaultPoolSize, FromEnvironmentValues) {
  struct Case {
    const char* num_threads;
    const char* rs_num_cpus;
    std::size_t expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, 8}, {"4", nullptr, 4},   {"4", "3", 4},
      {nullptr, "3", 3},     {"0", "3", 3},       {"0", nullptr, 8},
      {"-2", nullptr, 8},    {"abc", "5", 5},     {"", "", 8},
      {" 4", nullptr, 8},    {"4x", nullptr, 8},  {"+6", nullptr, 6},
      {"+", nullptr, 8},     {"64", nullptr, 64}, {"99999999999999999999999", "2", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(default_pool_size_from(c.num_threads, c.rs_num_cpus, 8), c.expected)
        << (c.num_threads ? c.num_threads : "(unset)") << " / " << (c.rs_num_cpus ? c.rs_num_cpus : "(unset)");
  }
}

TEST(DefaultPool, SizedFromThisProcessEnvironment) {
  const std::size_t expected =
      default_pool_size_from(std::getenv("RAYON_NUM_THREADS"), std::getenv("RAYON_RS_NUM_CPUS"), logical_cpu_count());
  EXPECT_EQ(default_thread_pool().num_threads(), expected);
  EXPECT_EQ(&current_thread_pool(), &default_thread_pool());
  EXPECT_EQ(current_num_threads(), expected);
}

// Every place where work of a pool can run reports that pool's size; leaving restores the outer.
TEST(ThreadPool, WorkSeesItsPoolSize) {
  const std::size_t outside = current_num_threads();
  ThreadPool outer(3);
  std::atomic<int> wrong{0};
  std::atomic<int> chunks{0};
  outer.execute([&] {
    EXPECT_EQ(current_num_threads(), 3u);
    parallel_for(0, 64, 1, [&](std::size_t, std::size_t) {
      if (current_num_threads() != 3) ++wrong;
      // Nested helpers stay in the same pool.
      parallel_for(0, 8, 2, [&](std::size_t, std::size_t) {
        if (current_num_threads() != 3) ++wrong;
        ++chunks;
      });
      parallel_invoke(
          [&] {
            if (current_num_threads() != 3) ++wrong;
          },
          [&] {
            if (current_num_threads() != 3) ++wrong;
          });
    });
    // A pool entered from inside another one takes over until it returns.
    ThreadPool inner(2);
    inner.execute([&] {
      EXPECT_EQ(current_num_threads(), 2u);
      parallel_for(0, 16, 1, [&](std::size_t, std::size_t) {
        if (current_num_threads() != 2) ++wrong;
      });
    });
    EXPECT_EQ(current_num_threads(), 3u);
  });
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(chunks.load(), 64 * 4);
  EXPECT_EQ(current_num_threads(), outside);
}

// A pool never runs more of its work at once than its size.
TEST(ThreadPool, ConcurrencyBoundedByPoolSize) {
  for (std::size_t size : {1u, 2u, 3u}) {
    ThreadPool pool(size);
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    pool.execute([&] {
      parallel_for(0, 48, 1, [&](std::size_t, std::size_t) {
        int now = ++running;
        int seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        --running;
      });
    });
    EXPECT_GE(peak.load(), 1);
    EXPECT_LE(peak.load(), static_cast<int>(size)) << "pool of " << size;
  }
}

TEST(ParallelFor, ChunksCoverTheRangeExactly) {
  using Chunks = std::vector<std::pair<std::size_t, std::size_t>>;
  struct Case {
    std::size_t begin, end, chunk;
    Chunks expected;
  };
  const Case cases[] = {
      {0, 10, 2, {{0, 2}, {2, 4}, {4, 6}, {6, 8}, {8, 10}}},
      {0, 10, 3, {{0, 3}, {3, 6}, {6, 9}, {9, 10}}},
      {5, 6, 4, {{5, 6}}},
      {3, 3, 1, {}},
      {7, 3, 1, {}},
      {0, 10, 10, {{0, 10}}},
      {0, 10, 100, {{0, 10}}},
      {4, 10, SIZE_MAX, {{4, 10}}},
      {2, 5, 1, {{2, 3}, {3, 4}, {4, 5}}},
  };
  for (const Case& c : cases) {
    std::mutex m;
    Chunks seen;
    parallel_for(c.begin, c.end, c.chunk, [&](std::size_t lo, std::size_t hi) {
      std::lock_guard<std::mutex> lock(m);
      seen.emplace_back(lo, hi);
    });
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.expected) << c.begin << ".." << c.end << " by " << c.chunk;
  }
}

TEST(ParallelInvoke, RunsEveryCallableAndJoinReturnsBoth) {
  std::atomic<int> ran{0};
  parallel_invoke([&] { ran += 1; });
  parallel_invoke([&] { ran += 10; }, [&] { ran += 100; }, [&] { ran += 1000; });
  EXPECT_EQ(ran.load(), 1111);

  ThreadPool pool(2);
  auto [a, b] =
      pool.execute([] { return join([] { return std::string("left"); }, [] { return current_num_threads(); }); });
  EXPECT_EQ(a, "left");
  EXPECT_EQ(b, 2u);
}

TEST(ThreadPool, ExecuteReturnsResultAndPropagatesExceptions) {
  ThreadPool pool(2);
  EXPECT_EQ(pool.execute([] { return 42; }), 42);
  auto moved = pool.execute([] { return std::make_unique<int>(7); });
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(*moved, 7);
  EXPECT_THROW(pool.execute([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
  // The pool is still usable and the calling thread is outside it again.
  EXPECT_EQ(pool.execute([] { return current_num_threads(); }), 2u);
  EXPECT_EQ(&current_thread_pool(), &default_thread_pool());
}

}  // namespace
}  // namespace zuro
