// Linux pinning of every thread of the process. The setter is a parameter so that tests can
// make a chosen thread refuse.
#pragma once

#include <sched.h>
#include <sys/types.h>

namespace zuro::gpu {

// Sets one task's (thread's) mask: 0, or the errno value of the refusal.
using TaskAffinitySetter = int (*)(pid_t task, const cpu_set_t& mask);
int set_task_affinity(pid_t task, const cpu_set_t& mask);

// Gives every task listed in /proc/self/task `mask` through `setter`, and lists them again
// until a pass finds none it has not set, so that threads started meanwhile are covered (those
// started by a thread already set inherit the mask anyway). A task that ends meanwhile is
// skipped. Any other refusal, or no task list, answers false after giving the tasks already
// changed their old masks back (best effort: the system may refuse that too).
bool set_every_task_affinity(const cpu_set_t& mask, TaskAffinitySetter setter = set_task_affinity);

}  // namespace zuro::gpu
