// A program run as a child process for end-to-end tests: its environment given whole, its
// standard output and error in a file, and killed and reaped on every path out of the test
// (and killed with the test process, should that die first).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace zuro::testing {

// This process's environment without the variables whose "NAME=" starts with `prefix`.
std::vector<std::string> environment_without(const std::string& prefix);

class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& environment, const std::string& output_path);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The wait status once the child has ended.
  std::optional<int> exit_status();
  bool running() { return !exit_status().has_value(); }

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_status_;
};

}  // namespace zuro::testing
