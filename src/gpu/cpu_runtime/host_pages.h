// Whole pages of host memory from the operating system, reserved without being backed until
// they are touched.
#pragma once

#include <cstddef>

namespace zuro::cuda_cpu {

std::size_t host_page_size();

// `bytes` (a multiple of the page size, above 0) of zeroed, lazily backed memory; null when the
// system refuses.
void* reserve_host_pages(std::size_t bytes);

// Gives back memory from reserve_host_pages, with the size it was reserved with.
void release_host_pages(void* base, std::size_t bytes);

// The machine's physical memory in bytes (0 when the system does not tell).
std::size_t physical_memory_bytes();

}  // namespace zuro::cuda_cpu
