// Choosing the device a host thread works on, and the device-wide calls that only need one.
#include "gpu/cpu_runtime/device_selection.h"

#include "gpu/cpu_runtime/call_outcome.h"
#include "gpu/cpu_runtime/device_configuration.h"

namespace zuro::cuda_cpu {
namespace {

thread_local int current_ordinal = 0;

}  // namespace

cudaError_t current_device(int* device) {
  const int count = device_configuration()->device_count;
  if (count == 0) return cudaErrorNoDevice;
  if (current_ordinal >= count) return cudaErrorInvalidDevice;
  *device = current_ordinal;
  return cudaSuccess;
}

}  // namespace zuro::cuda_cpu

using zuro::cuda_cpu::answer_call;

cudaError_t cudaSetDevice(int device) {
  return answer_call("cudaSetDevice", [&] {
    const int count = zuro::cuda_cpu::device_configuration()->device_count;
    if (count == 0) return cudaErrorNoDevice;
    if (device < 0 || device >= count) return cudaErrorInvalidDevice;
    zuro::cuda_cpu::current_ordinal = device;
    return cudaSuccess;
  });
}

cudaError_t cudaGetDevice(int* device) {
  return answer_call("cudaGetDevice", [&] {
    if (device == nullptr) return cudaErrorInvalidValue;
    return zuro::cuda_cpu::current_device(device);
  });
}

cudaError_t cudaSetDeviceFlags(unsigned int flags) {
  return answer_call("cudaSetDeviceFlags", [&] {
    int device = 0;
    if (const cudaError_t e = zuro::cuda_cpu::current_device(&device); e != cudaSuccess) return e;
    // One scheduling mode at most, and no flag the runtime does not know. Waiting has no
    // mode to choose here: work is done when its call returns.
    const unsigned schedule = flags & 0x07u;
    const bool one_schedule = schedule == cudaDeviceScheduleAuto || schedule == cudaDeviceScheduleSpin ||
                              schedule == cudaDeviceScheduleYield || schedule == cudaDeviceScheduleBlockingSync;
    if (!one_schedule || (flags & ~0x1fu) != 0) return cudaErrorInvalidValue;
    return cudaSuccess;
  });
}

cudaError_t cudaDeviceSynchronize() {
  return answer_call("cudaDeviceSynchronize", [] {
    int device = 0;
    return zuro::cuda_cpu::current_device(&device);
  });
}
