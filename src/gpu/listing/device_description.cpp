#include "gpu/listing/device_description.h"

#include <cstdio>

namespace zuro::gpu {
namespace {

struct ArchitectureRow {
  int key;  // major x 16 + minor; -1 marks the end
  GpuArchitecture architecture;
};

// The row just before the marker also stands for every compute capability not listed.
constexpr ArchitectureRow kArchitectures[] = {
    {0x30, {"Kepler", 192}},  {0x32, {"Kepler", 192}},  {0x35, {"Kepler", 192}},  {0x37, {"Kepler", 192}},
    {0x50, {"Maxwell", 128}}, {0x52, {"Maxwell", 128}}, {0x53, {"Maxwell", 128}}, {0x60, {"Pascal", 64}},
    {0x61, {"Pascal", 128}},  {0x62, {"Pascal", 128}},  {0x70, {"Volta", 64}},    {0x72, {"Xavier", 64}},
    {0x75, {"Turing", 64}},   {-1, {"Turing", 64}},
};

}  // namespace

GpuArchitecture gpu_architecture(int major, int minor) {
  // Wide arithmetic: a driver's odd numbers must not overflow into a listed key.
  const long long key = static_cast<long long>(major) * 16 + minor;
  int row = 0;
  for (; kArchitectures[row].key != -1; ++row)
    if (kArchitectures[row].key == key) return kArchitectures[row].architecture;
  return kArchitectures[row - 1].architecture;
}

void format_device_uuid(const char (&bytes)[16], char (&text)[kUuidTextSize]) {
  // As unsigned bytes: a plain char above 0x7f would print as ffffff80.
  unsigned char b[16];
  for (int i = 0; i < 16; ++i) b[i] = static_cast<unsigned char>(bytes[i]);
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

}  // namespace zuro::gpu
