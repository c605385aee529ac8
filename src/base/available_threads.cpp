#include "base/available_threads.h"

#include <algorithm>

#include "base/cpu_count.h"

namespace zuro {

std::size_t available_threads_for(CpuVendor vendor, std::size_t pool_threads, std::size_t physical_cores) {
  std::size_t n = pool_threads;
  if (vendor == CpuVendor::Intel) n = std::min(n, physical_cores);
  return std::max<std::size_t>(n, 1);
}

std::size_t max_available_threads() {
  const CpuVendor vendor = cpu_vendor();
  const std::size_t pool = current_num_threads();
  // Only the Intel cap needs the core count, which reads sysfs.
  const std::size_t cores = vendor == CpuVendor::Intel ? physical_core_count() : pool;
  return available_threads_for(vendor, pool, cores);
}

}  // namespace zuro
