#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "gpu/cpu_runtime/layer_control.h"
#include "gpu/cuda_api.h"
#include "layer_environment.h"

namespace {

constexpr size_t kMiB = size_t{1} << 20;

size_t page_size() { return static_cast<size_t>(::sysconf(_SC_PAGESIZE)); }

size_t free_device_memory() {
  size_t free = 0;
  size_t total = 0;
  EXPECT_EQ(cudaMemGetInfo(&free, &total), cudaSuccess);
  return free;
}

// Resident set size of this process in bytes, from the kernel's own accounting.
size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  size_t size_pages = 0;
  size_t resident_pages = 0;
  statm >> size_pages >> resident_pages;
  return resident_pages * page_size();
}

TEST(CudaDeviceMemory, AllocationsCountWholePagesAgainstTheDeviceAndFreeingGivesThemBack) {
  zuro::test::ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_TOTAL_MEMORY", "67108864"}});
  size_t free = 0;
  size_t total = 0;
  ASSERT_EQ(cudaMemGetInfo(&free, &total), cudaSuccess);
  EXPECT_EQ(total, 64 * kMiB);
  const size_t before = free;
  const size_t live_before = zuro::cuda_cpu::live_device_allocation_count();

  void* one_byte = nullptr;
  ASSERT_EQ(cudaMalloc(&one_byte, 1), cudaSuccess);
  EXPECT_EQ(free_device_memory(), before - page_size());
  void* page_and_one = nullptr;
  ASSERT_EQ(cudaMalloc(&page_and_one, page_size() + 1), cudaSuccess);
  EXPECT_EQ(free_device_memory(), before - 3 * page_size());
  EXPECT_EQ(zuro::cuda_cpu::live_device_allocation_count(), live_before + 2);

  ASSERT_EQ(cudaFree(one_byte), cudaSuccess);
  ASSERT_EQ(cudaFree(page_and_one), cudaSuccess);
  EXPECT_EQ(free_device_memory(), before);
  EXPECT_EQ(zuro::cuda_cpu::live_device_allocation_count(), live_before);
}

TEST(CudaDeviceMemory, AnAllocationAboveTheFreeMemoryFailsAndAllocatesNothing) {
  zuro::test::ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_TOTAL_MEMORY", "67108864"}});
  const size_t live_before = zuro::cuda_cpu::live_device_allocation_count();
  void* sentinel = reinterpret_cast<void*>(0x1234);
  void* p = sentinel;
  cudaError_t e = cudaMalloc(&p, 64 * kMiB + 1);
  EXPECT_EQ(e, cudaErrorMemoryAllocation);
  EXPECT_STREQ(cudaGetErrorString(e), "out of memory");
  EXPECT_EQ(p, sentinel);

  void* first = nullptr;
  ASSERT_EQ(cudaMalloc(&first, 40 * kMiB), cudaSuccess);
  void* second = sentinel;
  EXPECT_EQ(cudaMalloc(&second, 40 * kMiB), cudaErrorMemoryAllocation);
  EXPECT_EQ(cudaMallocAsync(&second, 40 * kMiB, cudaStreamPerThread), cudaErrorMemoryAllocation);
  EXPECT_EQ(second, sentinel);
  EXPECT_EQ(free_device_memory(), 24 * kMiB);
  EXPECT_EQ(zuro::cuda_cpu::live_device_allocation_count(), live_before + 1);

  ASSERT_EQ(cudaFree(first), cudaSuccess);
  ASSERT_EQ(cudaMalloc(&second, 40 * kMiB), cudaSuccess);
  ASSERT_EQ(cudaFree(second), cudaSuccess);
  // A size that cannot even be rounded to pages.
  EXPECT_EQ(cudaMalloc(&p, SIZE_MAX), cudaErrorMemoryAllocation);
  EXPECT_EQ(zuro::cuda_cpu::live_device_allocation_count(), live_before);
}

// 2^47 bytes fit the configured device but not the process's address space: the system
// refuses, the call answers out of memory and the accounting is as before.
TEST(CudaDeviceMemory, ARefusalOfTheSystemIsOutOfMemoryAndCostsNothing) {
  zuro::test::ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_TOTAL_MEMORY", "281474976710656"}});
  const size_t before = free_device_memory();
  const size_t live_before = zuro::cuda_cpu::live_device_allocation_count();
  void* p = nullptr;
  EXPECT_EQ(cudaMalloc(&p, size_t{1} << 47), cudaErrorMemoryAllocation);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(free_device_memory(), before);
  EXPECT_EQ(zuro::cuda_cpu::live_device_allocation_count(), live_before);
}

TEST(CudaDeviceMemory, EachDeviceHasItsOwnMemory) {
  zuro::test::ScopedLayerEnvironment env(
      {{"ZURO_CUDA_CPU_DEVICE_COUNT", "2"}, {"ZURO_CUDA_CPU_TOTAL_MEMORY", "67108864"}});
  void* on_zero = nullptr;
  ASSERT_EQ(cudaMalloc(&on_zero, 48 * kMiB), cudaSuccess);
  EXPECT_EQ(free_device_memory(), 16 * kMiB);
  ASSERT_EQ(cudaSetDevice(1), cudaSuccess);
  EXPECT_EQ(free_device_memory(), 64 * kMiB);
  void* on_one = nullptr;
  ASSERT_EQ(cudaMalloc(&on_one, 48 * kMiB), cudaSuccess);
  ASSERT_EQ(cudaFree(on_one), cudaSuccess);
  ASSERT_EQ(cudaSetDevice(0), cudaSuccess);
  ASSERT_EQ(cudaFree(on_zero), cudaSuccess);
}

TEST(CudaDeviceMemory, ALargeAllocationCostsNoResidentMemoryUntilTouched) {
  zuro::test::ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_TOTAL_MEMORY", "8589934592"}});
  const size_t table = size_t{3} << 30;  // the size of the bases table
  const size_t before = resident_bytes();
  uint8_t* p = nullptr;
  ASSERT_EQ(cudaMalloc(&p, table), cudaSuccess);
  // Both ends are usable.
  ASSERT_EQ(cudaMemset(p, 0xab, 4096), cudaSuccess);
  ASSERT_EQ(cudaMemset(p + table - 4096, 0xcd, 4096), cudaSuccess);
  uint8_t ends[2] = {};
  ASSERT_EQ(cudaMemcpy(&ends[0], p, 1, cudaMemcpyDeviceToHost), cudaSuccess);
  ASSERT_EQ(cudaMemcpy(&ends[1], p + table - 1, 1, cudaMemcpyDeviceToHost), cudaSuccess);
  EXPECT_EQ(ends[0], 0xab);
  EXPECT_EQ(ends[1], 0xcd);
  const size_t after = resident_bytes();
  EXPECT_LT(after, before + 256 * kMiB) << "resident before " << before << ", after " << after;
  ASSERT_EQ(cudaFree(p), cudaSuccess);
}

TEST(CudaDeviceMemory, FreeingWhatIsNotALiveAllocationIsAnInvalidValue) {
  zuro::test::ScopedLayerEnvironment env;
  EXPECT_EQ(cudaFree(nullptr), cudaSuccess);
  EXPECT_EQ(cudaFreeAsync(nullptr, cudaStreamPerThread), cudaSuccess);
  EXPECT_EQ(cudaFreeHost(nullptr), cudaSuccess);

  int on_stack = 0;
  EXPECT_EQ(cudaFree(&on_stack), cudaErrorInvalidValue);
  EXPECT_EQ(cudaFreeHost(&on_stack), cudaErrorInvalidValue);

  uint8_t* device = nullptr;
  ASSERT_EQ(cudaMalloc(&device, 4096), cudaSuccess);
  uint8_t* pinned = nullptr;
  ASSERT_EQ(cudaHostAlloc(&pinned, 4096, 0), cudaSuccess);
  EXPECT_EQ(cudaFree(device + 16), cudaErrorInvalidValue);  // inside, not the base
  EXPECT_EQ(cudaFree(pinned), cudaErrorInvalidValue);
  EXPECT_EQ(cudaFreeHost(device), cudaErrorInvalidValue);
  EXPECT_EQ(cudaFree(device), cudaSuccess);
  EXPECT_EQ(cudaFree(device), cudaErrorInvalidValue);  // twice
  EXPECT_EQ(cudaFreeAsync(device, cudaStreamPerThread), cudaErrorInvalidValue);
  EXPECT_EQ(cudaFreeHost(pinned), cudaSuccess);
  EXPECT_EQ(cudaFreeHost(pinned), cudaErrorInvalidValue);
}

TEST(CudaDeviceMemory, StreamOrderedAllocationsNeedALiveStream) {
  zuro::test::ScopedLayerEnvironment env;
  cudaStream_t stream = nullptr;
  ASSERT_EQ(cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking), cudaSuccess);
  void* p = nullptr;
  ASSERT_EQ(cudaMallocAsync(&p, 1000, stream), cudaSuccess);
  ASSERT_EQ(cudaStreamDestroy(stream), cudaSuccess);
  void* q = nullptr;
  EXPECT_EQ(cudaMallocAsync(&q, 1000, stream), cudaErrorInvalidResourceHandle);
  EXPECT_EQ(q, nullptr);
  EXPECT_EQ(cudaFreeAsync(p, stream), cudaErrorInvalidResourceHandle);
  EXPECT_EQ(cudaFreeAsync(p, cudaStreamPerThread), cudaSuccess);
}

TEST(CudaDeviceMemory, ArgumentEdges) {
  zuro::test::ScopedLayerEnvironment env;
  EXPECT_EQ(cudaMalloc(static_cast<void**>(nullptr), 16), cudaErrorInvalidValue);
  EXPECT_EQ(cudaHostAlloc(static_cast<void**>(nullptr), 16, 0), cudaErrorInvalidValue);
  void* p = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(cudaMalloc(&p, 0), cudaSuccess);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(cudaHostAlloc(&p, 16, 0x80), cudaErrorInvalidValue);
  size_t value = 0;
  EXPECT_EQ(cudaMemGetInfo(nullptr, &value), cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemGetInfo(&value, nullptr), cudaErrorInvalidValue);
}

TEST(CudaPinnedMemory, DoesNotCountAgainstTheDevice) {
  zuro::test::ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_TOTAL_MEMORY", "67108864"}});
  const size_t before = free_device_memory();
  uint64_t* a = nullptr;
  uint64_t* b = nullptr;
  ASSERT_EQ(cudaHostAlloc(&a, 100 * kMiB, 0), cudaSuccess);
  ASSERT_EQ(cudaMallocHost(&b, 1000), cudaSuccess);
  EXPECT_EQ(free_device_memory(), before);
  a[0] = 1;
  a[100 * kMiB / 8 - 1] = 2;  // ordinary host memory, writable to its end
  b[124] = 3;
  EXPECT_EQ(cudaFreeHost(a), cudaSuccess);
  EXPECT_EQ(cudaFreeHost(b), cudaSuccess);
}

}  // namespace
