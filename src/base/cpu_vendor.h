// The processor maker, as the processor names itself through CPUID leaf 0.
#pragma once

#include <array>
#include <cstdint>

namespace zuro {

enum class CpuVendor : uint8_t { AMD = 0, Intel = 1, Unknown = 2 };

// Maps the 12-byte vendor text (EBX, EDX, ECX bytes in that order) to a maker. Only the two
// ASCII names are recognised, so any text that is not valid UTF-8 is Unknown as well.
CpuVendor cpu_vendor_from_text(const std::array<uint8_t, 12>& text);

// Queries the executing processor on every call (a single instruction; nothing is cached).
CpuVendor cpu_vendor();

}  // namespace zuro
