// Linux helpers of the affinity tests: masks as CPU lists, a thread that reads its own mask on
// request, and a guard that gives every thread of the process its mask back.
#pragma once

#include <dirent.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <future>
#include <map>
#include <thread>
#include <vector>

namespace zuro::test {

inline std::vector<int> cpus_of(const cpu_set_t& set) {
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  return cpus;
}

inline cpu_set_t set_of(const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const int cpu : cpus) CPU_SET(cpu, &set);
  return set;
}

// The mask of a thread (0: the calling one), as a CPU list; empty when it cannot be read.
inline std::vector<int> thread_cpus(pid_t task = 0) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(task, sizeof set, &set) != 0) return {};
  return cpus_of(set);
}

inline pid_t current_task() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

inline std::vector<pid_t> process_tasks() {
  std::vector<pid_t> tasks;
  if (DIR* directory = ::opendir("/proc/self/task")) {
    while (const dirent* entry = ::readdir(directory))
      if (entry->d_name[0] != '.') tasks.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
    ::closedir(directory);
  }
  return tasks;
}

// A thread started now that, when asked, reads its own mask from inside and ends.
class ProbeThread {
 public:
  ProbeThread() : thread_([this] { run(); }) { task_ = task_promise_.get_future().get(); }
  ~ProbeThread() {
    if (thread_.joinable()) {
      go_.set_value();
      thread_.join();
    }
  }
  ProbeThread(const ProbeThread&) = delete;
  ProbeThread& operator=(const ProbeThread&) = delete;

  pid_t task() const { return task_; }
  std::vector<int> own_cpus() {
    go_.set_value();
    thread_.join();
    return mask_.get_future().get();
  }

 private:
  void run() {
    task_promise_.set_value(current_task());
    go_.get_future().wait();
    mask_.set_value(thread_cpus());
  }

  std::promise<pid_t> task_promise_;
  std::promise<void> go_;
  std::promise<std::vector<int>> mask_;
  pid_t task_ = 0;
  std::thread thread_;
};

// Puts back, when it goes, the masks every thread of the process had when it came; threads
// started meanwhile get the mask of the thread that made the guard.
class ProcessMaskGuard {
 public:
  ProcessMaskGuard() {
    for (const pid_t task : process_tasks()) {
      cpu_set_t set;
      if (::sched_getaffinity(task, sizeof set, &set) == 0) saved_.emplace(task, set);
    }
    ::sched_getaffinity(0, sizeof own_, &own_);
  }
  ~ProcessMaskGuard() {
    for (const pid_t task : process_tasks()) {
      const auto it = saved_.find(task);
      const cpu_set_t& set = it != saved_.end() ? it->second : own_;
      ::sched_setaffinity(task, sizeof set, &set);
    }
  }
  ProcessMaskGuard(const ProcessMaskGuard&) = delete;
  ProcessMaskGuard& operator=(const ProcessMaskGuard&) = delete;

  const cpu_set_t& own_mask() const { return own_; }

 private:
  std::map<pid_t, cpu_set_t> saved_;
  cpu_set_t own_;
};

}  // namespace zuro::test
