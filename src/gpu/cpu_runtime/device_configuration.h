// The emulated devices: how many there are and what they report, read from the environment
// (the variables are listed in cuda_runtime_layer.h).
#pragma once

#include <memory>

#include "gpu/cpu_runtime/cuda_runtime_layer.h"

namespace zuro::cuda_cpu {

struct DeviceConfiguration {
  int device_count = 1;
  int driver_version = 12020;
  cudaDeviceProp properties{};  // of every device, but for the ordinal in the uuid
};

// The configuration in force, read from the environment on first use (which also sets the
// injected failures of ZURO_CUDA_CPU_FAIL).
std::shared_ptr<const DeviceConfiguration> device_configuration();

// The properties of device `ordinal` (0 <= ordinal < device_count).
cudaDeviceProp device_properties(const DeviceConfiguration& configuration, int ordinal);

// The runtime's version that the layer stands in for (11.7).
inline constexpr int kRuntimeVersion = 11070;

// Launch limits of every emulated device.
inline constexpr int kMaxThreadsPerBlock = 1024;
inline constexpr int kMaxBlockDimZ = 64;
inline constexpr int kMaxGridDimX = 2147483647;
inline constexpr int kMaxGridDimYZ = 65535;
inline constexpr int kSharedMemoryPerBlock = 49152;
inline constexpr int kMaxThreadsPerMultiprocessor = 2048;

}  // namespace zuro::cuda_cpu
