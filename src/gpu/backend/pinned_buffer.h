// Owned page-locked host memory of n elements of T, rounded up to a multiple of 32 elements;
// n = 0 allocates nothing.
#pragma once

#include <cstdint>
#include <utility>

#include "gpu/backend/cuda_error.h"
#include "gpu/backend/device_buffer.h"

namespace zuro::gpu {

template <class T>
class PinnedBuffer {
 public:
  PinnedBuffer() = default;
  explicit PinnedBuffer(uint64_t n) {
    if (n == 0) return;
    void* h_ptr = nullptr;
    check_cuda(cudaMallocHost(&h_ptr, rounded_buffer_bytes(n, sizeof(T))), kCallMallocHost);
    ptr_ = static_cast<T*>(h_ptr);
    n_ = n;
  }
  PinnedBuffer(const PinnedBuffer&) = delete;
  PinnedBuffer& operator=(const PinnedBuffer&) = delete;
  PinnedBuffer(PinnedBuffer&& other) noexcept
      : ptr_(std::exchange(other.ptr_, nullptr)), n_(std::exchange(other.n_, 0)) {}
  PinnedBuffer& operator=(PinnedBuffer&& other) noexcept {
    if (this != &other) {
      release();
      ptr_ = std::exchange(other.ptr_, nullptr);
      n_ = std::exchange(other.n_, 0);
    }
    return *this;
  }
  ~PinnedBuffer() { release(); }

  T* get() const { return ptr_; }
  uint64_t size() const { return n_; }

 private:
  void release() noexcept {
    if (ptr_ != nullptr) cudaFreeHost(ptr_);
    ptr_ = nullptr;
    n_ = 0;
  }

  T* ptr_ = nullptr;
  uint64_t n_ = 0;
};

}  // namespace zuro::gpu
