// What the CPU layer itself costs around the kernels: a launch of a near-empty grid of the
// batch pipeline's shape, a copy through the range checks, and an allocate/free pair.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gpu/cuda_api.h"
#include "gpu/kernels/device_compat.h"

namespace {

__global__ void touch(uint32_t* data, uint64_t count) {
  const uint32_t t = blockIdx.x * blockDim.x + threadIdx.x;
  if (t >= count) return;
  data[t] += 1;
}
ZURO_CPU_KERNEL(touch, per_thread);

// 32 blocks of 256 threads, one nonce's hashing launch.
void BM_LaunchSmallGrid(benchmark::State& state) {
  const uint64_t count = 8192;
  uint32_t* device = nullptr;
  cudaMalloc(&device, count * sizeof(uint32_t));
  cudaStream_t stream = nullptr;
  cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking);
  uint64_t count_arg = count;
  void* args[] = {&device, &count_arg};
  for (auto _ : state) {
    if (cudaLaunchKernel((const void*)&touch, dim3(32), dim3(256), args, 0, stream) != cudaSuccess)
      state.SkipWithError("launch failed");
  }
  state.SetItemsProcessed(state.iterations() * count);
  cudaStreamDestroy(stream);
  cudaFree(device);
}
BENCHMARK(BM_LaunchSmallGrid);

void BM_CopyHostToDevice(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> host(bytes, 1);
  void* device = nullptr;
  cudaMalloc(&device, bytes);
  for (auto _ : state) {
    if (cudaMemcpyAsync(device, host.data(), bytes, cudaMemcpyHostToDevice, cudaStreamPerThread) != cudaSuccess)
      state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  cudaFree(device);
}
BENCHMARK(BM_CopyHostToDevice)->Arg(4096)->Arg(1 << 20)->Arg(16 << 20);

void BM_MallocFreeAsync(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = nullptr;
    cudaMallocAsync(&p, bytes, cudaStreamPerThread);
    benchmark::DoNotOptimize(p);
    cudaFreeAsync(p, cudaStreamPerThread);
  }
}
BENCHMARK(BM_MallocFreeAsync)->Arg(1 << 20)->Arg(size_t{5} << 30);

}  // namespace
