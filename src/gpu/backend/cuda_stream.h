// A non-blocking CUDA stream on the device current at creation, remembering the device-list
// position it was made for. Destroying it destroys the stream (errors ignored).
#pragma once

#include <cstdint>
#include <utility>

#include "gpu/backend/cuda_error.h"

namespace zuro::gpu {

class CudaStream {
 public:
  explicit CudaStream(int32_t list_index) : list_index_(list_index) {
    cudaStream_t stream = nullptr;
    check_cuda(cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking), kCallStreamCreate);
    stream_ = stream;
  }
  CudaStream(const CudaStream&) = delete;
  CudaStream& operator=(const CudaStream&) = delete;
  CudaStream(CudaStream&& other) noexcept
      : stream_(std::exchange(other.stream_, nullptr)), list_index_(other.list_index_) {}
  ~CudaStream() {
    if (stream_ != nullptr) cudaStreamDestroy(stream_);
  }

  cudaStream_t get() const { return stream_; }
  int32_t list_index() const { return list_index_; }

 private:
  cudaStream_t stream_ = nullptr;
  int32_t list_index_;
};

// Waits for the stream's work; a failure raises the text of "cudaStreamSynchronize(stream)".
inline void sync_stream(const CudaStream& stream) {
  check_cuda(cudaStreamSynchronize(stream.get()), kCallStreamSynchronize);
}

}  // namespace zuro::gpu
