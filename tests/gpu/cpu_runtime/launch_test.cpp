#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gpu/cuda_api.h"
#include "gpu/kernels/device_compat.h"
#include "layer_environment.h"

namespace {

// Adds one to every element below the count, one element per device thread (any grid shape:
// the thread's number runs over the whole grid).
__global__ void add_one(uint32_t* data, uint64_t count) {
  const uint64_t threads_per_block = uint64_t{blockDim.x} * blockDim.y * blockDim.z;
  const uint64_t thread_in_block =
      threadIdx.x + uint64_t{blockDim.x} * (threadIdx.y + uint64_t{blockDim.y} * threadIdx.z);
  const uint64_t block = blockIdx.x + uint64_t{gridDim.x} * (blockIdx.y + uint64_t{gridDim.y} * blockIdx.z);
  const uint64_t t = block * threads_per_block + thread_in_block;
  if (t >= count) return;
  data[t] += 1;
}
ZURO_CPU_KERNEL(add_one, per_thread);

// Phase style: fills the whole dynamic shared memory, then thread 0 checks that it reads back.
__global__ void use_all_shared(uint32_t* ok, uint32_t shared_words) {
  ZURO_DYNAMIC_SHARED(uint32_t, words);
  ZURO_FOR_EACH_BLOCK_THREAD(t) {
    for (uint32_t i = t; i < shared_words; i += blockDim.x) words[i] = i * 7 + 1;
  }
  __syncthreads();
  ZURO_FOR_EACH_BLOCK_THREAD(t) {
    if (t == 0) {
      uint32_t good = 1;
      for (uint32_t i = 0; i < shared_words; ++i) good &= words[i] == i * 7 + 1;
      ok[blockIdx.x] = good;
    }
  }
}
ZURO_CPU_KERNEL(use_all_shared, per_block);

struct LaunchCase {
  const char* what;
  dim3 grid;
  dim3 block;
  size_t shared;
  cudaError_t expected;
};

const LaunchCase kLaunchCases[] = {
    {"grid x 0", dim3(0), dim3(32), 0, cudaErrorInvalidConfiguration},
    {"grid y 0", dim3(1, 0), dim3(32), 0, cudaErrorInvalidConfiguration},
    {"grid z 0", dim3(1, 1, 0), dim3(32), 0, cudaErrorInvalidConfiguration},
    {"block x 0", dim3(1), dim3(0), 0, cudaErrorInvalidConfiguration},
    {"block y 0", dim3(1), dim3(32, 0), 0, cudaErrorInvalidConfiguration},
    {"block z 0", dim3(1), dim3(32, 1, 0), 0, cudaErrorInvalidConfiguration},
    {"block 1025", dim3(1), dim3(1025), 0, cudaErrorInvalidConfiguration},
    {"block 1024", dim3(2), dim3(1024), 0, cudaSuccess},
    {"block y 1025", dim3(1), dim3(1, 1025), 0, cudaErrorInvalidConfiguration},
    {"block z 65", dim3(1), dim3(1, 1, 65), 0, cudaErrorInvalidConfiguration},
    {"block z 64", dim3(1), dim3(1, 1, 64), 0, cudaSuccess},
    {"block (32,32,1)", dim3(1), dim3(32, 32, 1), 0, cudaSuccess},
    {"block (32,32,2)", dim3(1), dim3(32, 32, 2), 0, cudaErrorInvalidConfiguration},
    {"grid y 65536", dim3(1, 65536), dim3(1), 0, cudaErrorInvalidConfiguration},
    {"grid z 65536", dim3(1, 1, 65536), dim3(1), 0, cudaErrorInvalidConfiguration},
    {"grid y 65535", dim3(1, 65535), dim3(1), 0, cudaSuccess},
    {"grid x 2^31", dim3(2147483648u), dim3(1), 0, cudaErrorInvalidConfiguration},
    {"shared 49153", dim3(1), dim3(32), 49153, cudaErrorInvalidConfiguration},
    {"shared 49152", dim3(3), dim3(32), 49152, cudaSuccess},
};

TEST(CudaLaunch, ConfigurationIsCheckedAsTheRuntimeDoes) {
  zuro::test::ScopedLayerEnvironment env;
  for (const LaunchCase& c : kLaunchCases) {
    SCOPED_TRACE(c.what);
    const uint64_t count = 70000;
    uint32_t* data = nullptr;
    ASSERT_EQ(cudaMalloc(&data, count * sizeof(uint32_t)), cudaSuccess);
    ASSERT_EQ(cudaMemset(data, 0, count * sizeof(uint32_t)), cudaSuccess);
    uint64_t count_arg = count;
    void* args[] = {&data, &count_arg};
    const cudaError_t e = cudaLaunchKernel((const void*)&add_one, c.grid, c.block, args, c.shared, cudaStreamPerThread);
    EXPECT_EQ(e, c.expected);
    EXPECT_STREQ(cudaGetErrorString(e), c.expected == cudaSuccess ? "no error" : "invalid configuration argument");
    // A refused launch runs nothing; an accepted one runs every thread of the grid once.
    std::vector<uint32_t> host(count);
    ASSERT_EQ(cudaMemcpy(host.data(), data, count * sizeof(uint32_t), cudaMemcpyDeviceToHost), cudaSuccess);
    const uint64_t threads =
        c.expected != cudaSuccess ? 0 : uint64_t{c.grid.x} * c.grid.y * c.grid.z * c.block.x * c.block.y * c.block.z;
    for (uint64_t i = 0; i < count; ++i) ASSERT_EQ(host[i], i < threads ? 1u : 0u) << i;
    ASSERT_EQ(cudaFree(data), cudaSuccess);
  }
}

TEST(CudaLaunch, BlocksGetTheWholeDynamicSharedMemory) {
  zuro::test::ScopedLayerEnvironment env;
  uint32_t* ok = nullptr;
  ASSERT_EQ(cudaMalloc(&ok, 8 * sizeof(uint32_t)), cudaSuccess);
  uint32_t words = 49152 / 4;
  void* args[] = {&ok, &words};
  ASSERT_EQ(cudaLaunchKernel((const void*)&use_all_shared, dim3(8), dim3(128), args, 49152, 0), cudaSuccess);
  uint32_t host[8] = {};
  ASSERT_EQ(cudaMemcpy(host, ok, sizeof(host), cudaMemcpyDeviceToHost), cudaSuccess);
  for (uint32_t v : host) EXPECT_EQ(v, 1u);
  ASSERT_EQ(cudaFree(ok), cudaSuccess);
}

TEST(CudaLaunch, UnknownFunctionIsAnInvalidDeviceFunction) {
  zuro::test::ScopedLayerEnvironment env;
  static int not_a_kernel = 0;
  const cudaError_t e = cudaLaunchKernel(&not_a_kernel, dim3(1), dim3(1), nullptr, 0, 0);
  EXPECT_EQ(e, cudaErrorInvalidDeviceFunction);
  EXPECT_STREQ(cudaGetErrorString(e), "invalid device function");
}

TEST(CudaLaunch, DestroyedOrForeignStreamIsAnInvalidResourceHandle) {
  zuro::test::ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_COUNT", "2"}});
  uint32_t* data = nullptr;
  ASSERT_EQ(cudaMalloc(&data, sizeof(uint32_t)), cudaSuccess);
  uint64_t count = 1;
  void* args[] = {&data, &count};

  cudaStream_t stream = nullptr;
  ASSERT_EQ(cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking), cudaSuccess);
  ASSERT_EQ(cudaStreamDestroy(stream), cudaSuccess);
  cudaError_t e = cudaLaunchKernel((const void*)&add_one, dim3(1), dim3(1), args, 0, stream);
  EXPECT_EQ(e, cudaErrorInvalidResourceHandle);
  EXPECT_STREQ(cudaGetErrorString(e), "invalid resource handle");

  // A stream made on device 1 cannot take work while device 0 is current.
  ASSERT_EQ(cudaSetDevice(1), cudaSuccess);
  ASSERT_EQ(cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking), cudaSuccess);
  ASSERT_EQ(cudaSetDevice(0), cudaSuccess);
  EXPECT_EQ(cudaLaunchKernel((const void*)&add_one, dim3(1), dim3(1), args, 0, stream), cudaErrorInvalidResourceHandle);
  ASSERT_EQ(cudaSetDevice(1), cudaSuccess);
  EXPECT_EQ(cudaLaunchKernel((const void*)&add_one, dim3(1), dim3(1), args, 0, stream), cudaSuccess);
  EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
  ASSERT_EQ(cudaSetDevice(0), cudaSuccess);
  EXPECT_EQ(cudaFree(data), cudaSuccess);
}

TEST(CudaOccupancy, BlockSizeIsWholeWarpsUpToTheLimitAndTheGridFillsTheDevice) {
  zuro::test::ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_MULTIPROCESSORS", "40"}});
  struct Case {
    int limit;
    int block;
    int min_grid;
  };
  // minGridSize = 40 multiprocessors x (2048 threads / block).
  for (const Case& c : {Case{0, 1024, 80}, Case{256, 256, 320}, Case{300, 288, 280}, Case{4096, 1024, 80},
                        Case{16384, 1024, 80}, Case{32, 32, 2560}, Case{5, 5, 16360}, Case{-3, 1024, 80}}) {
    int min_grid = -1;
    int block = -1;
    ASSERT_EQ(cudaOccupancyMaxPotentialBlockSize(&min_grid, &block, add_one, 0, c.limit), cudaSuccess) << c.limit;
    EXPECT_EQ(block, c.block) << c.limit;
    EXPECT_EQ(min_grid, c.min_grid) << c.limit;
  }
  int value = 0;
  EXPECT_EQ(cudaOccupancyMaxPotentialBlockSize(nullptr, &value, add_one), cudaErrorInvalidValue);
  EXPECT_EQ(cudaOccupancyMaxPotentialBlockSize(&value, nullptr, add_one), cudaErrorInvalidValue);
  static int not_a_kernel = 0;
  EXPECT_EQ(cudaOccupancyMaxPotentialBlockSize(&value, &value, &not_a_kernel), cudaErrorInvalidDeviceFunction);
}

}  // namespace
