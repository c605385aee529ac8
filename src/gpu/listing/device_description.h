// The pieces of a device's line that are more than a field printed as it is: the uuid text
// and the architecture name with its cores per multiprocessor.
#pragma once

#include <cstdint>

namespace zuro::gpu {

struct GpuArchitecture {
  const char* name;
  int32_t cores_per_multiprocessor;
};

// Looked up by major x 16 + minor; an unknown compute capability reads as "Turing", 64 cores.
GpuArchitecture gpu_architecture(int major, int minor);

// The 16 bytes as 36 lowercase hex characters in groups 8-4-4-4-12, NUL-terminated.
constexpr int kUuidTextSize = 37;
void format_device_uuid(const char (&bytes)[16], char (&text)[kUuidTextSize]);

}  // namespace zuro::gpu
