// What the emulated devices report: count, properties, driver and runtime versions.
#include "gpu/cpu_runtime/call_outcome.h"
#include "gpu/cpu_runtime/device_configuration.h"

using zuro::cuda_cpu::answer_call;

cudaError_t cudaGetDeviceCount(int* count) {
  return answer_call("cudaGetDeviceCount", [&] {
    if (count == nullptr) return cudaErrorInvalidValue;
    *count = zuro::cuda_cpu::device_configuration()->device_count;
    return *count == 0 ? cudaErrorNoDevice : cudaSuccess;
  });
}

cudaError_t cudaGetDeviceProperties(cudaDeviceProp* prop, int device) {
  return answer_call("cudaGetDeviceProperties", [&] {
    const auto configuration = zuro::cuda_cpu::device_configuration();
    if (configuration->device_count == 0) return cudaErrorNoDevice;
    if (prop == nullptr) return cudaErrorInvalidValue;
    if (device < 0 || device >= configuration->device_count) return cudaErrorInvalidDevice;
    *prop = zuro::cuda_cpu::device_properties(*configuration, device);
    return cudaSuccess;
  });
}

cudaError_t cudaDriverGetVersion(int* driverVersion) {
  return answer_call("cudaDriverGetVersion", [&] {
    if (driverVersion == nullptr) return cudaErrorInvalidValue;
    *driverVersion = zuro::cuda_cpu::device_configuration()->driver_version;
    return cudaSuccess;
  });
}

cudaError_t cudaRuntimeGetVersion(int* runtimeVersion) {
  return answer_call("cudaRuntimeGetVersion", [&] {
    if (runtimeVersion == nullptr) return cudaErrorInvalidValue;
    *runtimeVersion = zuro::cuda_cpu::kRuntimeVersion;
    return cudaSuccess;
  });
}
