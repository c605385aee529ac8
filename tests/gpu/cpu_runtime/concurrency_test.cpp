#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "gpu/cpu_runtime/layer_control.h"
#include "gpu/cuda_api.h"
#include "gpu/kernels/device_compat.h"
#include "layer_environment.h"

namespace {

__global__ void add_index(uint32_t* data, uint64_t count) {
  const uint32_t t = blockIdx.x * blockDim.x + threadIdx.x;
  if (t >= count) return;
  data[t] += t;
}
ZURO_CPU_KERNEL(add_index, per_thread);

// Several host threads, each with its own stream, allocate, copy, launch and free at once;
// each must see exactly its own data, and all memory must come back.
TEST(CudaConcurrency, ThreadsWorkingOnTheirOwnStreamsDoNotInterfere) {
  zuro::test::ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_TOTAL_MEMORY", "268435456"}});
  const size_t live_before = zuro::cuda_cpu::live_device_allocation_count();
  size_t free_before = 0;
  size_t total = 0;
  ASSERT_EQ(cudaMemGetInfo(&free_before, &total), cudaSuccess);

  constexpr int kThreads = 8;
  constexpr int kRounds = 25;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int id = 0; id < kThreads; ++id) {
    threads.emplace_back([id, &failures] {
      cudaStream_t stream = nullptr;
      if (cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking) != cudaSuccess) {
        ++failures;
        return;
      }
      for (int round = 0; round < kRounds; ++round) {
        const uint64_t count = 1000 + 97 * id + 13 * round;
        std::vector<uint32_t> host(count, static_cast<uint32_t>(id * 1000 + round));
        uint32_t* device = nullptr;
        bool ok = cudaMallocAsync(&device, count * sizeof(uint32_t), cudaStreamPerThread) == cudaSuccess;
        ok = ok && cudaMemcpyAsync(device, host.data(), count * sizeof(uint32_t), cudaMemcpyHostToDevice, stream) ==
                       cudaSuccess;
        uint64_t count_arg = count;
        void* args[] = {&device, &count_arg};
        ok = ok && cudaLaunchKernel((const void*)&add_index, dim3((count + 255) / 256), dim3(256), args, 0, stream) ==
                       cudaSuccess;
        std::vector<uint32_t> back(count);
        ok = ok && cudaMemcpyAsync(back.data(), device, count * sizeof(uint32_t), cudaMemcpyDeviceToHost, stream) ==
                       cudaSuccess;
        ok = ok && cudaStreamSynchronize(stream) == cudaSuccess;
        for (uint64_t i = 0; ok && i < count; ++i) ok = back[i] == host[i] + i;
        ok = cudaFreeAsync(device, cudaStreamPerThread) == cudaSuccess && ok;
        if (!ok) ++failures;
      }
      if (cudaStreamDestroy(stream) != cudaSuccess) ++failures;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(zuro::cuda_cpu::live_device_allocation_count(), live_before);
  size_t free_after = 0;
  ASSERT_EQ(cudaMemGetInfo(&free_after, &total), cudaSuccess);
  EXPECT_EQ(free_after, free_before);
}

}  // namespace
