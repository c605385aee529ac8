// Linux source of the operating system's randomness: getrandom(2), blocking until the kernel's
// generator is seeded.
#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/os_random_source.h"

namespace zuro {

namespace {

void fill_from_os(void* data, std::size_t size) {
  auto* out = static_cast<unsigned char*>(data);
  while (size > 0) {
    ssize_t got = getrandom(out, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Without randomness nothing sound can continue (keys, nonces, random polynomials).
      std::fprintf(stderr, "getrandom failed: %s\n", std::strerror(errno));
      std::abort();
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
}

}  // namespace

uint64_t OsRandomSource::next_u64() {
  if (next_ == buffer_.size()) {
    fill_from_os(buffer_.data(), sizeof(buffer_));
    next_ = 0;
  }
  return buffer_[next_++];
}

}  // namespace zuro
