#include "base/invariant_stop.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace zuro {

void stop_on_broken_invariant(const char* message) {
  std::fputs(message, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::abort();
}

void stop_on_broken_invariant_f(const char* format, ...) {
  // A fixed buffer: stopping must not depend on the allocator.
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  stop_on_broken_invariant(message);
}

void stop_on_index_out_of_bounds(std::size_t len, std::size_t index) {
  stop_on_broken_invariant_f("index out of bounds: the len is %zu but the index is %zu", len, index);
}

void stop_on_unequal(const char* what, uint64_t left, uint64_t right) {
  stop_on_broken_invariant_f("assertion `left == right` failed: %s\n  left: %llu\n right: %llu", what,
                             static_cast<unsigned long long>(left), static_cast<unsigned long long>(right));
}

}  // namespace zuro
