#include "base/invariant_stop.h"

#include <cstdio>
#include <cstdlib>

namespace zuro {

void stop_on_broken_invariant(const char* message) {
  std::fputs(message, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace zuro
