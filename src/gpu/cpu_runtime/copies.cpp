// Copies and fills. They run at once on the calling thread, which also orders them with
// everything else queued on the same stream. Every device range must lie inside one live
// device allocation, so an overrun is reported instead of writing past a buffer.
#include <cstdint>
#include <cstring>

#include "gpu/cpu_runtime/call_outcome.h"
#include "gpu/cpu_runtime/device_selection.h"
#include "gpu/cpu_runtime/memory_registry.h"
#include "gpu/cpu_runtime/streams.h"

namespace zuro::cuda_cpu {
namespace {

bool known_kind(cudaMemcpyKind kind) {
  switch (kind) {
    case cudaMemcpyHostToHost:
    case cudaMemcpyHostToDevice:
    case cudaMemcpyDeviceToHost:
    case cudaMemcpyDeviceToDevice:
    case cudaMemcpyDefault: return true;
  }
  return false;
}

// The checks every copy and fill starts with.
cudaError_t check_call(cudaStream_t stream) {
  int device = 0;
  if (const cudaError_t e = current_device(&device); e != cudaSuccess) return e;
  return check_stream(stream);
}

// Whether `bytes` at `p` may be touched in the role the copy's kind gives it.
bool range_usable(const void* p, std::size_t bytes, bool device_side) {
  if (device_side) return inside_device_allocation(p, bytes);
  return p != nullptr && host_range_allowed(p, bytes);
}

bool dst_on_device(void* dst, cudaMemcpyKind kind) {
  return kind == cudaMemcpyHostToDevice || kind == cudaMemcpyDeviceToDevice ||
         (kind == cudaMemcpyDefault && is_device_address(dst));
}

bool src_on_device(const void* src, cudaMemcpyKind kind) {
  return kind == cudaMemcpyDeviceToHost || kind == cudaMemcpyDeviceToDevice ||
         (kind == cudaMemcpyDefault && is_device_address(src));
}

cudaError_t copy(void* dst, const void* src, std::size_t count, cudaMemcpyKind kind, cudaStream_t stream) {
  if (!known_kind(kind)) return cudaErrorInvalidMemcpyDirection;
  if (const cudaError_t e = check_call(stream); e != cudaSuccess) return e;
  if (count == 0) return cudaSuccess;
  if (!range_usable(dst, count, dst_on_device(dst, kind)) || !range_usable(src, count, src_on_device(src, kind)))
    return cudaErrorInvalidValue;
  std::memmove(dst, src, count);
  return cudaSuccess;
}

// The bytes a pitched region of `height` rows of `width` spans; false on overflow.
bool pitched_extent(std::size_t pitch, std::size_t width, std::size_t height, std::size_t& extent) {
  if (height - 1 > (SIZE_MAX - width) / pitch) return false;
  extent = pitch * (height - 1) + width;
  return true;
}

cudaError_t copy_2d(void* dst, std::size_t dpitch, const void* src, std::size_t spitch, std::size_t width,
                    std::size_t height, cudaMemcpyKind kind, cudaStream_t stream) {
  if (!known_kind(kind)) return cudaErrorInvalidMemcpyDirection;
  if (const cudaError_t e = check_call(stream); e != cudaSuccess) return e;
  if (width > dpitch || width > spitch) return cudaErrorInvalidPitchValue;
  if (width == 0 || height == 0) return cudaSuccess;
  std::size_t dst_extent = 0;
  std::size_t src_extent = 0;
  if (!pitched_extent(dpitch, width, height, dst_extent) || !pitched_extent(spitch, width, height, src_extent))
    return cudaErrorInvalidValue;
  if (!range_usable(dst, dst_extent, dst_on_device(dst, kind)) ||
      !range_usable(src, src_extent, src_on_device(src, kind)))
    return cudaErrorInvalidValue;
  auto* d = static_cast<unsigned char*>(dst);
  const auto* s = static_cast<const unsigned char*>(src);
  for (std::size_t row = 0; row < height; ++row) std::memmove(d + row * dpitch, s + row * spitch, width);
  return cudaSuccess;
}

cudaError_t fill(void* dst, int value, std::size_t count, cudaStream_t stream) {
  if (const cudaError_t e = check_call(stream); e != cudaSuccess) return e;
  if (count == 0) return cudaSuccess;
  if (!inside_device_allocation(dst, count)) return cudaErrorInvalidValue;
  std::memset(dst, static_cast<unsigned char>(value), count);
  return cudaSuccess;
}

}  // namespace
}  // namespace zuro::cuda_cpu

using zuro::cuda_cpu::answer_call;

cudaError_t cudaMemcpy(void* dst, const void* src, size_t count, cudaMemcpyKind kind) {
  return answer_call("cudaMemcpy", [&] { return zuro::cuda_cpu::copy(dst, src, count, kind, nullptr); });
}

cudaError_t cudaMemcpyAsync(void* dst, const void* src, size_t count, cudaMemcpyKind kind, cudaStream_t stream) {
  return answer_call("cudaMemcpyAsync", [&] { return zuro::cuda_cpu::copy(dst, src, count, kind, stream); });
}

cudaError_t cudaMemcpy2DAsync(void* dst, size_t dpitch, const void* src, size_t spitch, size_t width, size_t height,
                              cudaMemcpyKind kind, cudaStream_t stream) {
  return answer_call("cudaMemcpy2DAsync",
                     [&] { return zuro::cuda_cpu::copy_2d(dst, dpitch, src, spitch, width, height, kind, stream); });
}

cudaError_t cudaMemset(void* devPtr, int value, size_t count) {
  return answer_call("cudaMemset", [&] { return zuro::cuda_cpu::fill(devPtr, value, count, nullptr); });
}

cudaError_t cudaMemsetAsync(void* devPtr, int value, size_t count, cudaStream_t stream) {
  return answer_call("cudaMemsetAsync", [&] { return zuro::cuda_cpu::fill(devPtr, value, count, stream); });
}
