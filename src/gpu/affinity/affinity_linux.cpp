// Linux source of CPU pinning: sched_setaffinity on each thread of the process for the
// process mask (Linux has no process-wide mask; new threads inherit their creator's), and
// pthread_setaffinity_np for the calling thread. Linux takes a mask of which only some CPUs
// exist or are allowed and pins to those alone; a request naming any CPU outside the ones the
// process was started on is refused instead, as a system with a process mask refuses it.
#include "gpu/affinity/affinity_linux.h"

#include <dirent.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "gpu/affinity/affinity_system.h"

namespace zuro::gpu {
namespace {

cpu_set_t cpu_set_of(uint64_t mask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu = 0; cpu < 64; ++cpu)
    if ((mask >> cpu) & 1) CPU_SET(cpu, &set);
  return set;
}

cpu_set_t read_startup_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) {
    // Unknown: the system's own check is all there is.
    for (int cpu = 0; cpu < 64; ++cpu) CPU_SET(cpu, &set);
  }
  return set;
}

// The CPUs this process may use: the mask it was started with (taskset, a cpuset). Read when
// the program loads, before any pinning of ours narrows a thread's mask.
const cpu_set_t& startup_cpus() {
  static const cpu_set_t set = read_startup_cpus();
  return set;
}
[[maybe_unused]] const cpu_set_t& startup_cpus_at_load = startup_cpus();

bool only_startup_cpus(uint64_t mask) {
  for (int cpu = 0; cpu < 64; ++cpu)
    if (((mask >> cpu) & 1) != 0 && !CPU_ISSET(cpu, &startup_cpus())) return false;
  return true;
}

// The thread ids of this process; false when they cannot be read.
bool list_tasks(std::vector<pid_t>& tasks) {
  tasks.clear();
  DIR* directory = ::opendir("/proc/self/task");
  if (directory == nullptr) return false;
  while (const dirent* entry = ::readdir(directory)) {
    char* end = nullptr;
    const long id = std::strtol(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0' && id > 0) tasks.push_back(static_cast<pid_t>(id));
  }
  ::closedir(directory);
  return !tasks.empty();
}

struct ChangedTask {
  pid_t task;
  cpu_set_t old_mask;
};

void restore(const std::vector<ChangedTask>& changed) {
  for (auto it = changed.rbegin(); it != changed.rend(); ++it) set_task_affinity(it->task, it->old_mask);
}

}  // namespace

int set_task_affinity(pid_t task, const cpu_set_t& mask) {
  return ::sched_setaffinity(task, sizeof mask, &mask) == 0 ? 0 : errno;
}

bool set_every_task_affinity(const cpu_set_t& mask, TaskAffinitySetter setter) {
  std::vector<ChangedTask> changed;
  std::vector<pid_t> seen;
  std::vector<pid_t> tasks;
  for (bool found_new = true; found_new;) {
    if (!list_tasks(tasks)) {
      restore(changed);
      return false;
    }
    found_new = false;
    for (const pid_t task : tasks) {
      if (std::find(seen.begin(), seen.end(), task) != seen.end()) continue;
      seen.push_back(task);
      found_new = true;
      ChangedTask entry{task, {}};
      if (::sched_getaffinity(task, sizeof entry.old_mask, &entry.old_mask) != 0) {
        if (errno == ESRCH) continue;  // ended meanwhile
        restore(changed);
        return false;
      }
      const int refusal = setter(task, mask);
      if (refusal == ESRCH) continue;
      if (refusal != 0) {
        restore(changed);
        return false;
      }
      changed.push_back(entry);
    }
  }
  return true;
}

bool apply_process_affinity(uint64_t mask) {
  return only_startup_cpus(mask) && set_every_task_affinity(cpu_set_of(mask));
}

bool apply_thread_affinity(uint64_t mask) {
  if (!only_startup_cpus(mask)) return false;
  const cpu_set_t set = cpu_set_of(mask);
  return ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set) == 0;
}

}  // namespace zuro::gpu
