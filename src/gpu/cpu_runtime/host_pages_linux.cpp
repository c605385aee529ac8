// Linux source of host pages: anonymous private mappings that reserve no swap, so a large
// device table costs nothing until its pages are written.
#include <sys/mman.h>
#include <unistd.h>

#include "gpu/cpu_runtime/host_pages.h"

namespace zuro::cuda_cpu {

std::size_t host_page_size() {
  static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

void* reserve_host_pages(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void release_host_pages(void* base, std::size_t bytes) { ::munmap(base, bytes); }

std::size_t physical_memory_bytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return 0;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(page);
}

}  // namespace zuro::cuda_cpu
