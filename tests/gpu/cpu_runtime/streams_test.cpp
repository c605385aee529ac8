#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gpu/cuda_api.h"
#include "gpu/kernels/device_compat.h"
#include "layer_environment.h"

namespace {

// data[i] = data[i] * 3 + 1: the order of two launches shows in the result.
__global__ void triple_plus_one(uint64_t* data, uint64_t count) {
  const uint32_t t = blockIdx.x * blockDim.x + threadIdx.x;
  if (t >= count) return;
  data[t] = data[t] * 3 + 1;
}
ZURO_CPU_KERNEL(triple_plus_one, per_thread);

TEST(CudaStreams, CreatedStreamsAreValidUntilDestroyed) {
  zuro::test::ScopedLayerEnvironment env;
  cudaStream_t stream = nullptr;
  ASSERT_EQ(cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking), cudaSuccess);
  EXPECT_NE(stream, nullptr);
  EXPECT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
  EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
  const cudaError_t e = cudaStreamSynchronize(stream);
  EXPECT_EQ(e, cudaErrorInvalidResourceHandle);
  EXPECT_STREQ(cudaGetErrorString(e), "invalid resource handle");
  EXPECT_EQ(cudaStreamDestroy(stream), cudaErrorInvalidResourceHandle);
  uint8_t byte = 0;
  EXPECT_EQ(cudaMemcpyAsync(&byte, &byte, 1, cudaMemcpyHostToHost, stream), cudaErrorInvalidResourceHandle);
  EXPECT_EQ(cudaMemsetAsync(&byte, 0, 1, stream), cudaErrorInvalidResourceHandle);

  // New streams never take an old handle.
  std::vector<cudaStream_t> more(64);
  for (auto& s : more) ASSERT_EQ(cudaStreamCreate(&s), cudaSuccess);
  EXPECT_EQ(cudaStreamSynchronize(stream), cudaErrorInvalidResourceHandle);
  for (auto s : more) EXPECT_EQ(cudaStreamDestroy(s), cudaSuccess);
}

TEST(CudaStreams, DefaultStreamsAreAlwaysValidAndCannotBeDestroyed) {
  zuro::test::ScopedLayerEnvironment env;
  for (cudaStream_t s : {cudaStream_t{nullptr}, cudaStreamLegacy, cudaStreamPerThread}) {
    EXPECT_EQ(cudaStreamSynchronize(s), cudaSuccess);
    EXPECT_EQ(cudaStreamDestroy(s), cudaErrorInvalidResourceHandle);
    EXPECT_EQ(cudaStreamSynchronize(s), cudaSuccess);
  }
  int on_stack = 0;
  EXPECT_EQ(cudaStreamSynchronize(reinterpret_cast<cudaStream_t>(&on_stack)), cudaErrorInvalidResourceHandle);
}

TEST(CudaStreams, CreationArgumentsAreChecked) {
  zuro::test::ScopedLayerEnvironment env;
  cudaStream_t stream = nullptr;
  EXPECT_EQ(cudaStreamCreateWithFlags(nullptr, cudaStreamNonBlocking), cudaErrorInvalidValue);
  EXPECT_EQ(cudaStreamCreateWithFlags(&stream, 2), cudaErrorInvalidValue);
  EXPECT_EQ(stream, nullptr);
}

TEST(CudaStreams, WorkOnAStreamIsDoneInOrderWhenSynchronised) {
  zuro::test::ScopedLayerEnvironment env;
  cudaStream_t stream = nullptr;
  ASSERT_EQ(cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking), cudaSuccess);
  const uint64_t count = 1000;
  std::vector<uint64_t> host(count);
  for (uint64_t i = 0; i < count; ++i) host[i] = i;
  uint64_t* device = nullptr;
  ASSERT_EQ(cudaMallocAsync(&device, count * sizeof(uint64_t), cudaStreamPerThread), cudaSuccess);
  ASSERT_EQ(cudaMemcpyAsync(device, host.data(), count * sizeof(uint64_t), cudaMemcpyHostToDevice, stream),
            cudaSuccess);
  uint64_t count_arg = count;
  void* args[] = {&device, &count_arg};
  for (int launch = 0; launch < 2; ++launch)
    ASSERT_EQ(cudaLaunchKernel((const void*)&triple_plus_one, dim3(4), dim3(256), args, 0, stream), cudaSuccess);
  ASSERT_EQ(cudaMemsetAsync(device, 0, sizeof(uint64_t), stream), cudaSuccess);
  std::vector<uint64_t> back(count);
  ASSERT_EQ(cudaMemcpyAsync(back.data(), device, count * sizeof(uint64_t), cudaMemcpyDeviceToHost, stream),
            cudaSuccess);
  ASSERT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
  EXPECT_EQ(back[0], 0u);
  for (uint64_t i = 1; i < count; ++i) ASSERT_EQ(back[i], (i * 3 + 1) * 3 + 1) << i;
  ASSERT_EQ(cudaFreeAsync(device, cudaStreamPerThread), cudaSuccess);
  ASSERT_EQ(cudaStreamDestroy(stream), cudaSuccess);
}

}  // namespace
