#include "base/cpu_vendor.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace zuro {

CpuVendor cpu_vendor_from_text(const std::array<uint8_t, 12>& text) {
  if (std::memcmp(text.data(), "AuthenticAMD", 12) == 0) return CpuVendor::AMD;
  if (std::memcmp(text.data(), "GenuineIntel", 12) == 0) return CpuVendor::Intel;
  return CpuVendor::Unknown;
}

CpuVendor cpu_vendor() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid_count(0, 0, eax, ebx, ecx, edx);
  std::array<uint8_t, 12> text{};
  // Each register holds four text bytes, little-endian, like the host's own byte order.
  std::memcpy(text.data(), &ebx, 4);
  std::memcpy(text.data() + 4, &edx, 4);
  std::memcpy(text.data() + 8, &ecx, 4);
  return cpu_vendor_from_text(text);
#else
  return CpuVendor::Unknown;
#endif
}

}  // namespace zuro
