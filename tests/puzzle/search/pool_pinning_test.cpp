#include "puzzle/search/pool_pinning.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zuro::puzzle {
namespace {

TEST(PoolThreadCpu, FollowsTheAffinityWord) {
  struct Case {
    int32_t word;
    std::size_t index;
    std::optional<int32_t> cpu;
  };
  const Case cases[] = {
      {-1, 0, std::nullopt},
      {-1, 7, std::nullopt},
      {INT32_MIN, 0, std::nullopt},
      {0, 0, 0},
      {0, 3, 3},
      {0x20002, 0, 2},
      {0x20002, 1, 4},
      {0x20002, 5, 12},
      {0x10005, 0, 5},
      {0x10005, 4, 9},
      {0x00005, 4, 9},  // a step of 0 counts as 1
      {0x0000FFFF, 1, 65536},
      {0x7FFF0000, 3, 98301},
      // 0xFFFF + 0x20000 * 0x7FFF = 0xFFFEFFFF: wraps in 32 bits.
      {0x7FFFFFFF, 0x20000, -65537},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pool_thread_cpu(c.word, c.index), c.cpu)
        << std::hex << "word 0x" << c.word << std::dec << " index " << c.index;
  }
}

cpu_set_t process_mask() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  sched_getaffinity(0, sizeof mask, &mask);
  return mask;
}

// The CPUs each pool thread may run on, by thread index, read from inside the thread.
std::vector<std::vector<int>> thread_cpus(ProverPool& pool) {
  std::mutex mutex;
  std::vector<std::vector<int>> cpus(pool.thread_count());
  pool.broadcast([&](std::size_t index) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    sched_getaffinity(0, sizeof mask, &mask);
    std::vector<int> list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &mask)) list.push_back(cpu);
    std::lock_guard lock(mutex);
    cpus[index] = list;
  });
  return cpus;
}

std::vector<int> mask_cpus(const cpu_set_t& mask) {
  std::vector<int> list;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &mask)) list.push_back(cpu);
  return list;
}

TEST(PinPoolThread, PinsEachThreadToItsCpu) {
  struct Case {
    int32_t word;
    int first;
    int step;
  };
  const cpu_set_t allowed = process_mask();
  for (const Case& c : {Case{0x20002, 2, 2}, Case{0x10005, 5, 1}, Case{0x00005, 5, 1}}) {
    // As many threads as the machine has CPUs for (small CI machines may have few).
    uint32_t threads = 0;
    while (threads < 4 && c.first + static_cast<int>(threads) * c.step < CPU_SETSIZE &&
           CPU_ISSET(c.first + threads * c.step, &allowed))
      ++threads;
    if (threads == 0) {
      std::printf("word 0x%x skipped: CPU %d is not available here\n", c.word, c.first);
      continue;
    }
    auto pool = create_prover_pool(threads, c.word);
    ASSERT_TRUE(pool) << pool.error();
    const auto cpus = thread_cpus(*pool.value());
    for (uint32_t i = 0; i < threads; ++i) {
      EXPECT_EQ(cpus[i], std::vector<int>{c.first + static_cast<int>(i) * c.step})
          << std::hex << "word 0x" << c.word << std::dec << " thread " << i;
    }
  }
}

TEST(PinPoolThread, NegativeWordPinsNothing) {
  const std::vector<int> allowed = mask_cpus(process_mask());
  testing::internal::CaptureStderr();
  auto pool = create_prover_pool(3, -1);
  ASSERT_TRUE(pool) << pool.error();
  const auto cpus = thread_cpus(*pool.value());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  for (const auto& list : cpus) EXPECT_EQ(list, allowed);
}

// Each thread prints one line with its own id and goes on unpinned.
void expect_refusal_lines(int32_t word, uint32_t threads, int cpu_of_thread0, int32_t result) {
  const std::vector<int> allowed = mask_cpus(process_mask());
  std::mutex mutex;
  std::vector<std::string> expected;
  std::vector<std::vector<int>> cpus;
  testing::internal::CaptureStderr();
  {
    auto pool = create_prover_pool(threads, word);
    ASSERT_TRUE(pool) << pool.error();
    pool.value()->broadcast([&](std::size_t index) {
      const std::string line = "Failed call set_current_thread_affinity(" + std::to_string(::gettid()) + "," +
                               std::to_string(cpu_of_thread0 + static_cast<int>(index)) +
                               ",1,1): " + std::to_string(result) + "\n";
      std::lock_guard lock(mutex);
      expected.push_back(line);
    });
    cpus = thread_cpus(*pool.value());
  }
  const std::string output = testing::internal::GetCapturedStderr();
  // Lines come in any order; each is written whole.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find('\n', start);
    ASSERT_NE(end, std::string::npos) << output;
    lines.push_back(output.substr(start, end - start + 1));
    start = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
  for (const auto& list : cpus) EXPECT_EQ(list, allowed);
}

TEST(PinPoolThread, CpuBeyondTheMaskPrintsTheResultOneAndStaysUnpinned) {
  expect_refusal_lines(64, 3, 64, 1);  // CPUs 64, 65, 66: no such mask
}

TEST(PinPoolThread, CpuTheSystemRefusesPrintsMinusOneAndStaysUnpinned) {
  const cpu_set_t allowed = process_mask();
  int refused = -1;
  for (int cpu = 63; cpu >= 0 && refused < 0; --cpu)
    if (!CPU_ISSET(cpu, &allowed)) refused = cpu;
  if (refused < 0) GTEST_SKIP() << "every CPU below 64 is available";
  expect_refusal_lines(refused, 1, refused, -1);
}

}  // namespace
}  // namespace zuro::puzzle
