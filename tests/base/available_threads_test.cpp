// The thread-count rule and the executor that runs work on a pool of its own.
#include "base/available_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "base/cpu_count.h"

namespace zuro {
namespace {

TEST(AvailableThreads, Rule) {
  struct Case {
    CpuVendor vendor;
    std::size_t pool_threads, physical_cores, expected;
  };
  const Case cases[] = {
      {CpuVendor::Intel, 16, 8, 8},                                  // hyper-threads do not count on Intel
      {CpuVendor::AMD, 16, 8, 16},                                   // AMD keeps the pool's size
      {CpuVendor::Unknown, 16, 8, 16}, {CpuVendor::Intel, 4, 8, 4},  // a 4-thread pool on the Intel machine
      {CpuVendor::Intel, 8, 8, 8},     {CpuVendor::AMD, 1, 8, 1},   {CpuVendor::Intel, 16, 0, 1},  // never 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(available_threads_for(c.vendor, c.pool_threads, c.physical_cores), c.expected)
        << static_cast<int>(c.vendor) << " " << c.pool_threads << " " << c.physical_cores;
}

TEST(AvailableThreads, FollowsTheCallingThreadsPool) {
  const bool capped = cpu_vendor() == CpuVendor::Intel;
  const std::size_t cores = physical_core_count();
  auto expected_for = [&](std::size_t pool) { return capped ? std::min(pool, cores) : pool; };

  EXPECT_EQ(max_available_threads(), expected_for(default_thread_pool().num_threads()));
  for (std::size_t size : {1u, 4u, 64u}) {
    ThreadPool pool(size);
    EXPECT_EQ(pool.execute([] { return max_available_threads(); }), expected_for(size)) << size;
  }
}

TEST(ExecuteWithMaxAvailableThreads, ReturnsWhatTheWorkReturns) {
  EXPECT_EQ(execute_with_max_available_threads([] { return 17; }), 17);
  EXPECT_EQ(execute_with_max_available_threads([] { return std::string("done"); }), "done");
  auto p = execute_with_max_available_threads([] { return std::make_unique<int>(5); });
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, 5);

  // The usual shape: copy the input, transform the copy in the pool, return it.
  const std::vector<int> input = {1, 2, 3, 4, 5, 6, 7};
  std::vector<int> copy(input);
  auto result = execute_with_max_available_threads([v = std::move(copy)]() mutable {
    parallel_for(0, v.size(), 2, [&](std::size_t lo, std::size_t hi) {
      for (std::size_t i = lo; i < hi; ++i) v[i] *= 10;
    });
    return std::move(v);
  });
  EXPECT_EQ(result, (std::vector<int>{10, 20, 30, 40, 50, 60, 70}));

  bool ran = false;
  execute_with_max_available_threads([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(ExecuteWithMaxAvailableThreads, WorkSeesThePoolSize) {
  for (std::size_t outer_size : {std::size_t{0}, std::size_t{2}, std::size_t{5}}) {
    auto check = [] {
      const std::size_t t = max_available_threads();
      std::atomic<int> wrong{0};
      const std::size_t inside = execute_with_max_available_threads([&] {
        parallel_for(0, 32, 1, [&](std::size_t, std::size_t) {
          if (current_num_threads() != t) ++wrong;
        });
        return current_num_threads();
      });
      EXPECT_EQ(inside, t);
      EXPECT_EQ(wrong.load(), 0);
    };
    if (outer_size == 0) {
      check();  // from outside every pool
    } else {
      ThreadPool outer(outer_size);
      outer.execute(check);
    }
  }
}

}  // namespace
}  // namespace zuro
