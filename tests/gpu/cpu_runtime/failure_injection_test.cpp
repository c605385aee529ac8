#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gpu/cpu_runtime/layer_control.h"
#include "gpu/cuda_api.h"
#include "gpu/kernels/device_compat.h"
#include "layer_environment.h"

namespace {

using zuro::cuda_cpu::inject_failure;
using zuro::cuda_cpu::live_device_allocation_count;
using zuro::cuda_cpu::pending_injected_failures;
using zuro::test::ScopedLayerEnvironment;

__global__ void set_to_seven(uint32_t* data) { data[threadIdx.x] = 7; }
ZURO_CPU_KERNEL(set_to_seven, per_thread);

size_t free_device_memory() {
  size_t free = 0;
  size_t total = 0;
  EXPECT_EQ(cudaMemGetInfo(&free, &total), cudaSuccess);
  return free;
}

TEST(CudaFailureInjection, AnInjectedAllocationFailureReachesTheCallerAndAllocatesNothing) {
  ScopedLayerEnvironment env;
  const size_t live = live_device_allocation_count();
  const size_t free = free_device_memory();
  ASSERT_TRUE(inject_failure("cudaMalloc", 1, cudaErrorMemoryAllocation));
  void* sentinel = reinterpret_cast<void*>(0x5678);
  void* p = sentinel;
  EXPECT_EQ(cudaMalloc(&p, 4096), cudaErrorMemoryAllocation);
  EXPECT_EQ(p, sentinel);
  EXPECT_EQ(live_device_allocation_count(), live);
  EXPECT_EQ(free_device_memory(), free);
  EXPECT_EQ(pending_injected_failures(), 0u);
  // Fired once: the next call is served.
  ASSERT_EQ(cudaMalloc(&p, 4096), cudaSuccess);
  EXPECT_EQ(cudaFree(p), cudaSuccess);
}

TEST(CudaFailureInjection, TheKthCallFailsAndOnlyCallsOfThatFunctionCount) {
  ScopedLayerEnvironment env;
  uint32_t* device = nullptr;
  ASSERT_EQ(cudaMalloc(&device, 4 * sizeof(uint32_t)), cudaSuccess);
  ASSERT_TRUE(inject_failure("cudaMemcpy", 3, cudaErrorLaunchFailure));
  const uint32_t values[4] = {1, 2, 3, 4};
  uint32_t back[4] = {};
  ASSERT_EQ(cudaMemcpy(device, values, sizeof(uint32_t), cudaMemcpyHostToDevice), cudaSuccess);        // 1st
  ASSERT_EQ(cudaMemcpyAsync(device, values, sizeof(values), cudaMemcpyHostToDevice, 0), cudaSuccess);  // not counted
  ASSERT_EQ(cudaMemset(device, 0, sizeof(uint32_t)), cudaSuccess);                                     // not counted
  ASSERT_EQ(cudaMemcpy(back, device, sizeof(back), cudaMemcpyDeviceToHost), cudaSuccess);              // 2nd
  EXPECT_EQ(back[0], 0u);
  EXPECT_EQ(back[1], 2u);
  const uint32_t nines[4] = {9, 9, 9, 9};
  const cudaError_t e = cudaMemcpy(device, nines, sizeof(nines), cudaMemcpyHostToDevice);  // 3rd
  EXPECT_EQ(e, cudaErrorLaunchFailure);
  EXPECT_STREQ(cudaGetErrorString(e), "unspecified launch failure");
  ASSERT_EQ(cudaMemcpy(back, device, sizeof(back), cudaMemcpyDeviceToHost), cudaSuccess);  // 4th: served
  EXPECT_EQ(back[0], 0u);  // the failed copy wrote nothing
  EXPECT_EQ(back[3], 4u);
  EXPECT_EQ(cudaFree(device), cudaSuccess);
}

TEST(CudaFailureInjection, AnInjectedLaunchFailureRunsNothing) {
  ScopedLayerEnvironment env;
  uint32_t* device = nullptr;
  ASSERT_EQ(cudaMalloc(&device, 32 * sizeof(uint32_t)), cudaSuccess);
  ASSERT_EQ(cudaMemset(device, 0, 32 * sizeof(uint32_t)), cudaSuccess);
  void* args[] = {&device};
  ASSERT_TRUE(inject_failure("cudaLaunchKernel", 1, cudaErrorIllegalAddress));
  EXPECT_EQ(cudaLaunchKernel((const void*)&set_to_seven, dim3(1), dim3(32), args, 0, 0), cudaErrorIllegalAddress);
  std::vector<uint32_t> back(32);
  ASSERT_EQ(cudaMemcpy(back.data(), device, 32 * sizeof(uint32_t), cudaMemcpyDeviceToHost), cudaSuccess);
  EXPECT_EQ(back, std::vector<uint32_t>(32, 0));
  ASSERT_EQ(cudaLaunchKernel((const void*)&set_to_seven, dim3(1), dim3(32), args, 0, 0), cudaSuccess);
  ASSERT_EQ(cudaMemcpy(back.data(), device, 32 * sizeof(uint32_t), cudaMemcpyDeviceToHost), cudaSuccess);
  EXPECT_EQ(back, std::vector<uint32_t>(32, 7));
  EXPECT_EQ(cudaFree(device), cudaSuccess);
}

TEST(CudaFailureInjection, AFailedFreeKeepsTheAllocation) {
  ScopedLayerEnvironment env;
  void* p = nullptr;
  ASSERT_EQ(cudaMallocAsync(&p, 100, cudaStreamPerThread), cudaSuccess);
  const size_t live = live_device_allocation_count();
  ASSERT_TRUE(inject_failure("cudaFreeAsync", 1, cudaErrorUnknown));
  EXPECT_EQ(cudaFreeAsync(p, cudaStreamPerThread), cudaErrorUnknown);
  EXPECT_EQ(live_device_allocation_count(), live);
  EXPECT_EQ(cudaMemset(p, 1, 100), cudaSuccess);
  EXPECT_EQ(cudaFreeAsync(p, cudaStreamPerThread), cudaSuccess);
}

TEST(CudaFailureInjection, OneUnreadableDeviceAmongThree) {
  ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_COUNT", "3"}});
  ASSERT_TRUE(inject_failure("cudaGetDeviceProperties", 2, cudaErrorInitializationError));
  std::vector<int> readable;
  for (int d = 0; d < 3; ++d) {
    cudaDeviceProp prop{};
    const cudaError_t e = cudaGetDeviceProperties(&prop, d);
    if (e == cudaSuccess) readable.push_back(d);
    else EXPECT_EQ(e, cudaErrorInitializationError);
  }
  EXPECT_EQ(readable, (std::vector<int>{0, 2}));
}

TEST(CudaFailureInjection, SeveralPendingInjectionsEachFireOnce) {
  ScopedLayerEnvironment env;
  ASSERT_TRUE(inject_failure("cudaStreamSynchronize", 2, cudaErrorIllegalAddress));
  ASSERT_TRUE(inject_failure("cudaStreamSynchronize", 2, cudaErrorLaunchFailure));  // same call: waits one more
  ASSERT_TRUE(inject_failure("cudaSetDevice", 1, cudaErrorInvalidDevice));
  EXPECT_EQ(pending_injected_failures(), 3u);
  std::vector<cudaError_t> answers;
  for (int i = 0; i < 5; ++i) answers.push_back(cudaStreamSynchronize(cudaStreamPerThread));
  EXPECT_EQ(answers, (std::vector<cudaError_t>{cudaSuccess, cudaErrorIllegalAddress, cudaErrorLaunchFailure,
                                               cudaSuccess, cudaSuccess}));
  EXPECT_EQ(cudaSetDevice(0), cudaErrorInvalidDevice);
  EXPECT_EQ(cudaSetDevice(0), cudaSuccess);
  EXPECT_EQ(pending_injected_failures(), 0u);
}

TEST(CudaFailureInjection, ClearingDropsWhatIsPending) {
  ScopedLayerEnvironment env;
  ASSERT_TRUE(inject_failure("cudaMemGetInfo", 1, cudaErrorUnknown));
  zuro::cuda_cpu::clear_injected_failures();
  EXPECT_EQ(pending_injected_failures(), 0u);
  free_device_memory();  // served
}

TEST(CudaFailureInjection, RefusesWhatCannotBeInjected) {
  ScopedLayerEnvironment env;
  EXPECT_FALSE(inject_failure("cudaMallocc", 1, cudaErrorMemoryAllocation));
  EXPECT_FALSE(inject_failure("cudaMalloc", 0, cudaErrorMemoryAllocation));
  EXPECT_FALSE(inject_failure("cudaMalloc", -2, cudaErrorMemoryAllocation));
  EXPECT_FALSE(inject_failure("cudaMalloc", 1, cudaSuccess));
  EXPECT_FALSE(inject_failure(nullptr, 1, cudaErrorMemoryAllocation));
  EXPECT_EQ(pending_injected_failures(), 0u);
}

TEST(CudaFailureInjection, EveryRuntimeFunctionCanBeMadeToFail) {
  ScopedLayerEnvironment env;
  // Each call below answers the injected number, whatever it would have answered.
  const cudaError_t E = cudaErrorNotReady;
  void* p = nullptr;
  int n = 0;
  size_t s = 0;
  cudaDeviceProp prop{};
  cudaStream_t stream = nullptr;
  uint8_t byte = 0;
  struct Call {
    const char* name;
    cudaError_t (*call)(void*&, int&, size_t&, cudaDeviceProp&, cudaStream_t&, uint8_t&);
  };
  const Call calls[] = {
      {"cudaGetLastError", [](auto&, auto&, auto&, auto&, auto&, auto&) { return cudaGetLastError(); }},
      {"cudaPeekAtLastError", [](auto&, auto&, auto&, auto&, auto&, auto&) { return cudaPeekAtLastError(); }},
      {"cudaGetDeviceCount", [](auto&, int& n, auto&, auto&, auto&, auto&) { return cudaGetDeviceCount(&n); }},
      {"cudaGetDeviceProperties",
       [](auto&, auto&, auto&, cudaDeviceProp& d, auto&, auto&) { return cudaGetDeviceProperties(&d, 0); }},
      {"cudaDriverGetVersion", [](auto&, int& n, auto&, auto&, auto&, auto&) { return cudaDriverGetVersion(&n); }},
      {"cudaRuntimeGetVersion", [](auto&, int& n, auto&, auto&, auto&, auto&) { return cudaRuntimeGetVersion(&n); }},
      {"cudaSetDevice", [](auto&, auto&, auto&, auto&, auto&, auto&) { return cudaSetDevice(0); }},
      {"cudaGetDevice", [](auto&, int& n, auto&, auto&, auto&, auto&) { return cudaGetDevice(&n); }},
      {"cudaSetDeviceFlags", [](auto&, auto&, auto&, auto&, auto&, auto&) { return cudaSetDeviceFlags(4); }},
      {"cudaDeviceSynchronize", [](auto&, auto&, auto&, auto&, auto&, auto&) { return cudaDeviceSynchronize(); }},
      {"cudaMemGetInfo", [](auto&, auto&, size_t& s, auto&, auto&, auto&) { return cudaMemGetInfo(&s, &s); }},
      {"cudaMalloc", [](void*& p, auto&, auto&, auto&, auto&, auto&) { return cudaMalloc(&p, 16); }},
      {"cudaFree", [](void*& p, auto&, auto&, auto&, auto&, auto&) { return cudaFree(p); }},
      {"cudaMallocAsync",
       [](void*& p, auto&, auto&, auto&, auto&, auto&) { return cudaMallocAsync(&p, 16, cudaStreamPerThread); }},
      {"cudaFreeAsync",
       [](void*& p, auto&, auto&, auto&, auto&, auto&) { return cudaFreeAsync(p, cudaStreamPerThread); }},
      {"cudaHostAlloc", [](void*& p, auto&, auto&, auto&, auto&, auto&) { return cudaHostAlloc(&p, 16, 0); }},
      {"cudaMallocHost", [](void*& p, auto&, auto&, auto&, auto&, auto&) { return cudaMallocHost(&p, 16); }},
      {"cudaFreeHost", [](void*& p, auto&, auto&, auto&, auto&, auto&) { return cudaFreeHost(p); }},
      {"cudaStreamCreate", [](auto&, auto&, auto&, auto&, cudaStream_t& t, auto&) { return cudaStreamCreate(&t); }},
      {"cudaStreamCreateWithFlags",
       [](auto&, auto&, auto&, auto&, cudaStream_t& t, auto&) { return cudaStreamCreateWithFlags(&t, 1); }},
      {"cudaStreamDestroy", [](auto&, auto&, auto&, auto&, cudaStream_t& t, auto&) { return cudaStreamDestroy(t); }},
      {"cudaStreamSynchronize",
       [](auto&, auto&, auto&, auto&, cudaStream_t& t, auto&) { return cudaStreamSynchronize(t); }},
      {"cudaMemcpy",
       [](auto&, auto&, auto&, auto&, auto&, uint8_t& b) { return cudaMemcpy(&b, &b, 1, cudaMemcpyHostToHost); }},
      {"cudaMemcpyAsync", [](auto&, auto&, auto&, auto&, auto&,
                             uint8_t& b) { return cudaMemcpyAsync(&b, &b, 1, cudaMemcpyHostToHost, 0); }},
      {"cudaMemcpy2DAsync", [](auto&, auto&, auto&, auto&, auto&,
                               uint8_t& b) { return cudaMemcpy2DAsync(&b, 1, &b, 1, 1, 1, cudaMemcpyHostToHost, 0); }},
      {"cudaMemset", [](auto&, auto&, auto&, auto&, auto&, auto&) { return cudaMemset(nullptr, 0, 0); }},
      {"cudaMemsetAsync", [](auto&, auto&, auto&, auto&, auto&, auto&) { return cudaMemsetAsync(nullptr, 0, 0); }},
      {"cudaLaunchKernel",
       [](auto&, auto&, auto&, auto&, auto&,
          auto&) { return cudaLaunchKernel((const void*)&set_to_seven, dim3(1), dim3(1), nullptr, 0, 0); }},
      {"cudaOccupancyMaxPotentialBlockSize",
       [](auto&, int& n, auto&, auto&, auto&,
          auto&) { return cudaOccupancyMaxPotentialBlockSize(&n, &n, set_to_seven, 0, 256); }},
  };
  for (const Call& c : calls) {
    ASSERT_TRUE(inject_failure(c.name, 1, E)) << c.name;
    EXPECT_EQ(c.call(p, n, s, prop, stream, byte), E) << c.name;
    EXPECT_EQ(pending_injected_failures(), 0u) << c.name;
  }
  EXPECT_EQ(p, nullptr);  // no allocation happened
  EXPECT_EQ(stream, nullptr);
}

TEST(CudaFailureInjection, TheEnvironmentVariableListsInjections) {
  ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_FAIL",
                               "cudaMalloc:2:2,bogus,cudaNope:1:1,cudaFree:0:1,cudaFree:1:0,cudaLaunchKernel:1:719,"
                               "cudaMemcpy:x:1,cudaMemcpy:1:"}});
  EXPECT_EQ(pending_injected_failures(), 2u);
  void* a = nullptr;
  void* b = nullptr;
  ASSERT_EQ(cudaMalloc(&a, 16), cudaSuccess);
  EXPECT_EQ(cudaMalloc(&b, 16), cudaErrorMemoryAllocation);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(cudaLaunchKernel((const void*)&set_to_seven, dim3(1), dim3(1), nullptr, 0, 0), cudaErrorLaunchFailure);
  EXPECT_EQ(pending_injected_failures(), 0u);
  EXPECT_EQ(cudaFree(a), cudaSuccess);
}

}  // namespace
