// Logical and physical processor counts of the machine.
#pragma once

#include <cstddef>
#include <string>

namespace zuro {

// Processors this process may run on (at least 1).
std::size_t logical_cpu_count();

// Distinct processor cores; the logical count when the operating system does not tell.
std::size_t physical_core_count();

// The number of distinct (physical_package_id, core_id) pairs under
// `root`/cpuN/topology/; 0 when the directory cannot be read or holds no core.
std::size_t count_cores_in_sysfs(const std::string& root);

}  // namespace zuro
