// Checks inside a death-test child, whose own test assertions would not reach the parent: each
// failed check is printed, and the child's exit code tells whether all held.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zuro::gpu {

class ChildChecks {
 public:
  template <class A, class B>
  void equal(const A& actual, const B& expected, const char* what) {
    if (actual == expected) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    failed_ = true;
  }
  void text(const char* actual, const std::string& expected, const char* what) {
    const std::string got = actual != nullptr ? actual : "<null>";
    if (got == expected) return;
    std::fprintf(stderr, "check failed: %s: got \"%s\", expected \"%s\"\n", what, got.c_str(), expected.c_str());
    failed_ = true;
  }
  [[noreturn]] void exit() { std::exit(failed_ ? 1 : 0); }

 private:
  bool failed_ = false;
};

}  // namespace zuro::gpu
