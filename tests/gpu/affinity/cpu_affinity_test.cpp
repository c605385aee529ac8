#include "gpu/affinity/cpu_affinity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "gpu/affinity/affinity_mask.h"
#include "gpu/affinity/affinity_test_support.h"

namespace {

using zuro::test::ProbeThread;
using zuro::test::ProcessMaskGuard;
using zuro::test::thread_cpus;

TEST(CpuAffinityMask, SetsCountCpusStepApart) {
  struct Case {
    int32_t start, step, count;
    uint64_t mask;
  };
  const Case cases[] = {
      {0, 1, 64, ~uint64_t{0}},
      {2, 2, 3, 0x54},
      {63, 1, 1, uint64_t{1} << 63},
      {0, 63, 2, (uint64_t{1} << 63) | 1},
      {5, 1, 1, 0x20},
      {0, 2, 32, 0x5555555555555555},
      {1, 2, 32, 0xaaaaaaaaaaaaaaaa},
      {60, 1, 4, 0xf000000000000000},
      {0, INT32_MAX, 1, 1},
      {63, INT32_MAX, 1, uint64_t{1} << 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << ", " << c.step << ", " << c.count);
    EXPECT_EQ(zuro::gpu::cpu_affinity_mask(c.start, c.step, c.count), std::optional<uint64_t>(c.mask));
  }
}

struct Arguments {
  int32_t start, step, count;
};

// No mask: a CPU above 63 (also one that 32-bit index arithmetic would wrap back below 64),
// a negative start, no step, no count.
const Arguments kRejected[] = {
    {64, 1, 1},        {0, 1, 65}, {-1, 1, 1},        {0, 0, 1},          {0, 1, 0},         {0, -1, 1},
    {1, 63, 2},        {60, 1, 5}, {INT32_MAX, 1, 1}, {INT32_MIN, 1, 1},  {1, INT32_MAX, 2}, {0, INT32_MAX, 3},
    {0, 1, INT32_MAX}, {0, 1, -1}, {0, INT32_MIN, 1}, {63, INT32_MAX, 2},
};

TEST(CpuAffinityMask, RejectsArgumentsThatGiveNoMask) {
  for (const Arguments& a : kRejected) {
    SCOPED_TRACE(::testing::Message() << a.start << ", " << a.step << ", " << a.count);
    EXPECT_EQ(zuro::gpu::cpu_affinity_mask(a.start, a.step, a.count), std::nullopt);
  }
}

// CPUs below 64 that this thread may run on now.
std::vector<int> usable_cpus() {
  std::vector<int> cpus;
  for (const int cpu : thread_cpus())
    if (cpu < 64) cpus.push_back(cpu);
  return cpus;
}

TEST(CpuAffinity, RejectedArgumentsChangeNothing) {
  ProcessMaskGuard guard;
  const std::vector<int> cpus = usable_cpus();
  ASSERT_FALSE(cpus.empty());
  // A single CPU first, so that a mask wrongly applied would show.
  const cpu_set_t one = zuro::test::set_of({cpus.back()});
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  ProbeThread other;  // inherits the single CPU
  for (const Arguments& a : kRejected) {
    SCOPED_TRACE(::testing::Message() << a.start << ", " << a.step << ", " << a.count);
    EXPECT_EQ(set_current_thread_affinity(a.start, a.step, a.count), 1);
    EXPECT_EQ(set_current_process_affinity(a.start, a.step, a.count), 1);
    EXPECT_EQ(thread_cpus(), std::vector<int>{cpus.back()});
  }
  EXPECT_EQ(other.own_cpus(), std::vector<int>{cpus.back()});
}

TEST(CpuAffinity, ThreadMaskTakesEffectForTheCallingThreadOnly) {
  const std::vector<int> cpus = usable_cpus();
  if (cpus.size() < 2) GTEST_SKIP() << "needs two CPUs";
  ProcessMaskGuard guard;
  const std::vector<int> before = thread_cpus();
  ProbeThread other;
  const int a = cpus[0];
  const int b = cpus.back();
  ASSERT_EQ(set_current_thread_affinity(a, b - a, 2), 0);
  EXPECT_EQ(thread_cpus(), (std::vector<int>{a, b}));
  ASSERT_EQ(set_current_thread_affinity(b, 1, 1), 0);
  EXPECT_EQ(thread_cpus(), std::vector<int>{b});
  EXPECT_EQ(other.own_cpus(), before);
}

TEST(CpuAffinity, ProcessMaskReachesEveryThread) {
  const std::vector<int> cpus = usable_cpus();
  if (cpus.size() < 2) GTEST_SKIP() << "needs two CPUs";
  ProcessMaskGuard guard;
  ProbeThread started_before;
  const int a = cpus[0];
  const int b = cpus.back();
  ASSERT_EQ(set_current_process_affinity(a, b - a, 2), 0);
  EXPECT_EQ(thread_cpus(), (std::vector<int>{a, b}));
  EXPECT_EQ(started_before.own_cpus(), (std::vector<int>{a, b}));
  ProbeThread started_after;
  EXPECT_EQ(started_after.own_cpus(), (std::vector<int>{a, b}));
  for (const pid_t task : zuro::test::process_tasks()) EXPECT_EQ(thread_cpus(task), (std::vector<int>{a, b}));
}

// All 64 CPUs are taken only by a process that may use every one of them; elsewhere the
// request names CPUs it may not use and changes nothing.
TEST(CpuAffinity, AllSixtyFourCpusOnlyWhereEveryOneIsUsable) {
  ProcessMaskGuard guard;
  const std::vector<int> cpus = usable_cpus();
  ASSERT_FALSE(cpus.empty());
  const bool all_usable = cpus.size() == 64;
  const int32_t expected = all_usable ? 0 : -1;
  const std::vector<int> kept = all_usable ? cpus : std::vector<int>{cpus[0]};
  const cpu_set_t one = zuro::test::set_of({cpus[0]});
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(set_current_thread_affinity(0, 1, 64), expected);
  EXPECT_EQ(thread_cpus(), kept);

  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(set_current_process_affinity(0, 1, 64), expected);
  EXPECT_EQ(thread_cpus(), kept);
}

// A CPU number the machine does not have: the system refuses a mask of it alone.
std::optional<int> missing_cpu() {
  const long configured = ::sysconf(_SC_NPROCESSORS_CONF);
  if (configured <= 0 || configured >= 64) return std::nullopt;
  return static_cast<int>(configured);
}

TEST(CpuAffinity, MaskOfMissingCpusIsRefusedAndTheOldMaskStays) {
  const std::optional<int> missing = missing_cpu();
  if (!missing) GTEST_SKIP() << "no CPU number below 64 is missing";
  ProcessMaskGuard guard;
  const std::vector<int> cpus = usable_cpus();
  ASSERT_FALSE(cpus.empty());
  const cpu_set_t one = zuro::test::set_of({cpus.back()});
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  ProbeThread other;
  const int32_t left = 63 - *missing;
  EXPECT_EQ(set_current_thread_affinity(*missing, 1, 1), -1);
  EXPECT_EQ(set_current_thread_affinity(*missing, 1, left + 1), -1);
  EXPECT_EQ(thread_cpus(), std::vector<int>{cpus.back()});
  EXPECT_EQ(set_current_process_affinity(*missing, 1, 1), -1);
  EXPECT_EQ(set_current_process_affinity(63, 1, 1), -1);
  EXPECT_EQ(thread_cpus(), std::vector<int>{cpus.back()});
  EXPECT_EQ(other.own_cpus(), std::vector<int>{cpus.back()});
}

// The CPUs a process may use are those it was started on: a process started by taskset on one
// CPU may not pin itself or a thread to another, even one the machine has. Runs in a child
// process that the test below starts with taskset.
TEST(CpuAffinityUnderTaskset, CpusOutsideTheStartingSetAreRefused) {
  const char* started_on = std::getenv("ZURO_TEST_TASKSET_CPU");
  const char* outside = std::getenv("ZURO_TEST_OTHER_CPU");
  if (started_on == nullptr || outside == nullptr) GTEST_SKIP() << "runs in a child started by taskset";
  const int a = std::atoi(started_on);
  const int b = std::atoi(outside);
  ASSERT_EQ(thread_cpus(), std::vector<int>{a});
  ProbeThread other;
  EXPECT_EQ(set_current_process_affinity(b, 1, 1), -1);
  EXPECT_EQ(set_current_thread_affinity(b, 1, 1), -1);
  // One usable CPU and one that is not: refused whole.
  EXPECT_EQ(set_current_process_affinity(std::min(a, b), std::abs(b - a), 2), -1);
  EXPECT_EQ(set_current_thread_affinity(std::min(a, b), std::abs(b - a), 2), -1);
  EXPECT_EQ(thread_cpus(), std::vector<int>{a});
  EXPECT_EQ(set_current_process_affinity(a, 1, 1), 0);
  EXPECT_EQ(set_current_thread_affinity(a, 1, 1), 0);
  EXPECT_EQ(thread_cpus(), std::vector<int>{a});
  EXPECT_EQ(other.own_cpus(), std::vector<int>{a});
}

TEST(CpuAffinity, AProcessStartedOnFewerCpusMayNotPinOutsideThem) {
  if (std::system("command -v taskset >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "taskset (util-linux) is not installed: the restricted process cannot be started";
  }
  const std::vector<int> cpus = usable_cpus();
  if (cpus.size() < 2) GTEST_SKIP() << "needs two CPUs";
  char self[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string command = "ZURO_TEST_TASKSET_CPU=" + std::to_string(cpus[1]) +
                              " ZURO_TEST_OTHER_CPU=" + std::to_string(cpus[0]) + " taskset -c " +
                              std::to_string(cpus[1]) + " '" + self +
                              "' --gtest_filter=CpuAffinityUnderTaskset.CpusOutsideTheStartingSetAreRefused 2>&1";
  std::FILE* child = ::popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string output;
  char chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, child)) > 0;) output.append(chunk, got);
  const int status = ::pclose(child);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
  EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

}  // namespace
