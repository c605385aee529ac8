#include "gpu/affinity/affinity_linux.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <vector>

#include "gpu/affinity/affinity_test_support.h"

namespace {

using zuro::test::ProbeThread;
using zuro::test::ProcessMaskGuard;
using zuro::test::thread_cpus;

// What the fake setters below do: pass calls to the system, except the chosen one.
int calls = 0;
int refused_call = 0;
int refusal = 0;
pid_t refused_task = 0;

int refuse_chosen_call(pid_t task, const cpu_set_t& mask) {
  ++calls;
  if (calls == refused_call || task == refused_task) return refusal;
  return zuro::gpu::set_task_affinity(task, mask);
}

struct FakeSetter {
  FakeSetter(int call, pid_t task, int error) {
    calls = 0;
    refused_call = call;
    refused_task = task;
    refusal = error;
  }
};

std::map<pid_t, std::vector<int>> masks_of_every_task() {
  std::map<pid_t, std::vector<int>> masks;
  for (const pid_t task : zuro::test::process_tasks()) masks[task] = thread_cpus(task);
  return masks;
}

TEST(EveryTaskAffinity, ThreadThatRefusesPutsBackTheMasksAlreadyChanged) {
  // A one-CPU mask on a thread allowed more, so that a mask left behind would show.
  const std::vector<int> cpus = thread_cpus();
  if (cpus.size() < 2) GTEST_SKIP() << "needs two CPUs";
  ProcessMaskGuard guard;
  ProbeThread other;
  const auto before = masks_of_every_task();
  ASSERT_GE(before.size(), 2U);
  const cpu_set_t mask = zuro::test::set_of({cpus[0]});

  FakeSetter fake(2, 0, EPERM);
  EXPECT_FALSE(zuro::gpu::set_every_task_affinity(mask, refuse_chosen_call));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(masks_of_every_task(), before);
  EXPECT_EQ(other.own_cpus(), before.at(other.task()));
}

TEST(EveryTaskAffinity, ThreadThatEndedMeanwhileIsSkipped) {
  const std::vector<int> cpus = thread_cpus();
  ASSERT_FALSE(cpus.empty());
  ProcessMaskGuard guard;
  ProbeThread other;
  const std::vector<int> other_before = thread_cpus(other.task());
  const cpu_set_t mask = zuro::test::set_of({cpus[0]});

  FakeSetter fake(0, other.task(), ESRCH);
  EXPECT_TRUE(zuro::gpu::set_every_task_affinity(mask, refuse_chosen_call));
  EXPECT_EQ(thread_cpus(), std::vector<int>{cpus[0]});
  EXPECT_EQ(other.own_cpus(), other_before);
}

TEST(EveryTaskAffinity, RefusalOfTheFirstThreadChangesNothing) {
  ProcessMaskGuard guard;
  ProbeThread other;
  const auto before = masks_of_every_task();
  const cpu_set_t mask = zuro::test::set_of({thread_cpus()[0]});
  FakeSetter fake(1, 0, EINVAL);
  EXPECT_FALSE(zuro::gpu::set_every_task_affinity(mask, refuse_chosen_call));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(masks_of_every_task(), before);
}

}  // namespace
