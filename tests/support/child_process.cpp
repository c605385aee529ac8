#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace zuro::testing {

std::vector<std::string> environment_without(const std::string& prefix) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).compare(0, prefix.size(), prefix) != 0) environment.emplace_back(*e);
  return environment;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& environment,
                           const std::string& output_path) {
  // Everything the child needs is made before the fork: after it, only async-signal-safe calls.
  std::vector<std::string> strings = environment;
  std::vector<char*> envp;
  for (auto& e : strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  const std::string failed = "cannot execute " + program + "\n";
  const int output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0) std::abort();
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(126);
    if (dup2(output, STDOUT_FILENO) < 0 || dup2(output, STDERR_FILENO) < 0) _exit(126);
    execve(argv[0], argv, envp.data());
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, failed.data(), failed.size());
    _exit(127);
  }
  close(output);
  if (pid_ < 0) std::abort();
}

ChildProcess::~ChildProcess() {
  if (pid_ <= 0 || exit_status_) return;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

std::optional<int> ChildProcess::exit_status() {
  if (!exit_status_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) exit_status_ = status;
  }
  return exit_status_;
}

}  // namespace zuro::testing
