// The live streams. Handles are numbers that are never reused, so a destroyed stream's handle
// stays invalid even after new streams are created.
#include "gpu/cpu_runtime/streams.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>

#include "gpu/cpu_runtime/call_outcome.h"
#include "gpu/cpu_runtime/device_selection.h"

namespace zuro::cuda_cpu {
namespace {

struct Streams {
  std::mutex mutex;
  std::uintptr_t next = 0x1000;  // clear of the default handles 0, 1 and 2
  std::unordered_map<std::uintptr_t, int> device_of;
};

Streams& streams() {
  // Never destroyed: exit handlers registered before the layer's first use still release
  // memory and streams through it after the other static objects are gone.
  alignas(Streams) static unsigned char storage[sizeof(Streams)];
  static Streams* const s = new (storage) Streams;
  return *s;
}

bool is_default_stream(cudaStream_t stream) {
  return stream == nullptr || stream == cudaStreamLegacy || stream == cudaStreamPerThread;
}

cudaError_t create_stream(cudaStream_t* stream, unsigned int flags) {
  int device = 0;
  if (const cudaError_t e = current_device(&device); e != cudaSuccess) return e;
  if (stream == nullptr || (flags != cudaStreamDefault && flags != cudaStreamNonBlocking)) return cudaErrorInvalidValue;
  Streams& s = streams();
  std::lock_guard lock(s.mutex);
  const std::uintptr_t handle = s.next;
  s.next += 0x10;
  s.device_of.emplace(handle, device);
  *stream = reinterpret_cast<cudaStream_t>(handle);
  return cudaSuccess;
}

}  // namespace

cudaError_t check_stream(cudaStream_t stream, int* device) {
  if (is_default_stream(stream)) return cudaSuccess;
  Streams& s = streams();
  std::lock_guard lock(s.mutex);
  const auto it = s.device_of.find(reinterpret_cast<std::uintptr_t>(stream));
  if (it == s.device_of.end()) return cudaErrorInvalidResourceHandle;
  if (device != nullptr) *device = it->second;
  return cudaSuccess;
}

}  // namespace zuro::cuda_cpu

using zuro::cuda_cpu::answer_call;

cudaError_t cudaStreamCreate(cudaStream_t* pStream) {
  return answer_call("cudaStreamCreate", [&] { return zuro::cuda_cpu::create_stream(pStream, cudaStreamDefault); });
}

cudaError_t cudaStreamCreateWithFlags(cudaStream_t* pStream, unsigned int flags) {
  return answer_call("cudaStreamCreateWithFlags", [&] { return zuro::cuda_cpu::create_stream(pStream, flags); });
}

cudaError_t cudaStreamDestroy(cudaStream_t stream) {
  return answer_call("cudaStreamDestroy", [&] {
    int device = 0;
    if (const cudaError_t e = zuro::cuda_cpu::current_device(&device); e != cudaSuccess) return e;
    if (zuro::cuda_cpu::is_default_stream(stream)) return cudaErrorInvalidResourceHandle;
    auto& s = zuro::cuda_cpu::streams();
    std::lock_guard lock(s.mutex);
    return s.device_of.erase(reinterpret_cast<std::uintptr_t>(stream)) == 1 ? cudaSuccess
                                                                            : cudaErrorInvalidResourceHandle;
  });
}

cudaError_t cudaStreamSynchronize(cudaStream_t stream) {
  return answer_call("cudaStreamSynchronize", [&] {
    int device = 0;
    if (const cudaError_t e = zuro::cuda_cpu::current_device(&device); e != cudaSuccess) return e;
    return zuro::cuda_cpu::check_stream(stream);
  });
}
