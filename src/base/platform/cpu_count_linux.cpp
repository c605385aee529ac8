// Linux source of the processor counts: the affinity mask and sysfs topology.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <thread>
#include <utility>

#include "base/cpu_count.h"

namespace zuro {

namespace {

// Reads a small decimal file. Plain system calls: this runs on every thread-count query, and
// stream-based reading of sysfs costs several times more.
bool read_number(int dir_fd, const std::string& file, long long& out) {
  int fd = ::openat(dir_fd, file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[32];
  ssize_t got = ::read(fd, buf, sizeof(buf) - 1);
  ::close(fd);
  if (got <= 0) return false;
  buf[got] = '\0';
  char* end = nullptr;
  out = std::strtoll(buf, &end, 10);
  return end != buf;
}

bool is_cpu_entry(const char* name) {
  if (name[0] != 'c' || name[1] != 'p' || name[2] != 'u' || name[3] == '\0') return false;
  for (const char* p = name + 3; *p != '\0'; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

}  // namespace

std::size_t logical_cpu_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<std::size_t>(n);
  }
  unsigned hw = std::thread::hardware_concurrency();
  return hw > 0 ? hw : 1;
}

std::size_t count_cores_in_sysfs(const std::string& root) {
  DIR* dir = ::opendir(root.c_str());
  if (dir == nullptr) return 0;
  std::set<std::pair<long long, long long>> cores;
  while (const dirent* entry = ::readdir(dir)) {
    if (!is_cpu_entry(entry->d_name)) continue;
    const std::string topology = std::string(entry->d_name) + "/topology/";
    long long package = 0, core = 0;
    // Offline processors have no topology; they are simply not counted.
    if (read_number(::dirfd(dir), topology + "physical_package_id", package) &&
        read_number(::dirfd(dir), topology + "core_id", core))
      cores.emplace(package, core);
  }
  ::closedir(dir);
  return cores.size();
}

std::size_t physical_core_count() {
  std::size_t n = count_cores_in_sysfs("/sys/devices/system/cpu");
  return n > 0 ? n : logical_cpu_count();
}

}  // namespace zuro
