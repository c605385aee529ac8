// Owned device memory of n elements of T. The runtime is asked for n rounded up to a multiple
// of 32 elements; n = 0 allocates nothing. Plain buffers use cudaMalloc/cudaFree, stream-ordered
// ones cudaMallocAsync/cudaFreeAsync on the calling thread's default stream.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>

#include "gpu/backend/cuda_error.h"

namespace zuro::gpu {

enum class DeviceMemory { plain, stream_ordered };

// Bytes for n elements of `size` bytes rounded up to 32 elements; an overflow asks for the
// most there is, which the runtime refuses as out of memory.
inline std::size_t rounded_buffer_bytes(uint64_t n, std::size_t size) {
  const uint64_t rounded = (n + 31) / 32 * 32;
  if (rounded < n || rounded > std::numeric_limits<std::size_t>::max() / size)
    return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(rounded) * size;
}

template <class T>
class DeviceBuffer {
 public:
  DeviceBuffer() = default;
  DeviceBuffer(uint64_t n, DeviceMemory kind) : kind_(kind) {
    if (n == 0) return;
    const std::size_t bytes = rounded_buffer_bytes(n, sizeof(T));
    void* d_ptr = nullptr;
    if (kind == DeviceMemory::plain) {
      check_cuda(cudaMalloc(&d_ptr, bytes), kCallMalloc);
    } else {
      check_cuda(cudaMallocAsync(&d_ptr, bytes, cudaStreamPerThread), kCallMallocAsync);
      // The buffer is used on other streams, which do not wait for this one.
      const cudaError_t err = cudaStreamSynchronize(cudaStreamPerThread);
      if (err != cudaSuccess) {
        cudaFreeAsync(d_ptr, cudaStreamPerThread);
        check_cuda(err, kCallMallocAsyncWait);
      }
    }
    ptr_ = static_cast<T*>(d_ptr);
    n_ = n;
  }
  DeviceBuffer(const DeviceBuffer&) = delete;
  DeviceBuffer& operator=(const DeviceBuffer&) = delete;
  DeviceBuffer(DeviceBuffer&& other) noexcept
      : ptr_(std::exchange(other.ptr_, nullptr)), n_(std::exchange(other.n_, 0)), kind_(other.kind_) {}
  DeviceBuffer& operator=(DeviceBuffer&& other) noexcept {
    if (this != &other) {
      release();
      ptr_ = std::exchange(other.ptr_, nullptr);
      n_ = std::exchange(other.n_, 0);
      kind_ = other.kind_;
    }
    return *this;
  }
  // Errors are ignored: at process exit the runtime may already be gone.
  ~DeviceBuffer() { release(); }

  T* get() const { return ptr_; }
  uint64_t size() const { return n_; }

 private:
  void release() noexcept {
    if (ptr_ == nullptr) return;
    if (kind_ == DeviceMemory::plain) cudaFree(ptr_);
    else cudaFreeAsync(ptr_, cudaStreamPerThread);
    ptr_ = nullptr;
    n_ = 0;
  }

  T* ptr_ = nullptr;
  uint64_t n_ = 0;
  DeviceMemory kind_ = DeviceMemory::plain;
};

}  // namespace zuro::gpu
