#include "gpu/cpu_runtime/kernel_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gpu/kernels/device_compat.h"

namespace {

// Writes every thread's global coordinates, as a device kernel would.
__global__ void record_coordinates(uint32_t* out, uint64_t count) {
  const uint32_t t = blockIdx.x * blockDim.x + threadIdx.x;
  if (t >= count) return;
  out[t] = (blockIdx.y << 24) | (blockIdx.x << 12) | threadIdx.x;
}
ZURO_CPU_KERNEL(record_coordinates, per_thread);

// Counts the visits of every thread of a three-dimensional block.
__global__ void count_visits(uint32_t* visits) {
  const uint32_t t = (threadIdx.z * blockDim.y + threadIdx.y) * blockDim.x + threadIdx.x;
  ++visits[blockIdx.x * blockDim.x * blockDim.y * blockDim.z + t];
}
ZURO_CPU_KERNEL(count_visits, per_thread);

// Phase style: every thread stores its number, then after a barrier thread 0 sums the row
// that the whole block wrote; the sum is only right when the first phase ran for all threads.
__global__ void sum_after_barrier(uint64_t* out) {
  ZURO_DYNAMIC_SHARED(uint64_t, row);
  ZURO_FOR_EACH_BLOCK_THREAD(t) { row[t] = t + 1; }
  __syncthreads();
  ZURO_FOR_EACH_BLOCK_THREAD(t) {
    if (t == 0) {
      uint64_t sum = 0;
      for (unsigned i = 0; i < blockDim.x; ++i) sum += row[i];
      out[blockIdx.x] = sum;
    }
  }
}
ZURO_CPU_KERNEL(sum_after_barrier, per_block);

TEST(KernelRegistry, FindsRegisteredKernelsByAddress) {
  const auto* entry = zuro::cuda_cpu::find_kernel(reinterpret_cast<const void*>(&record_coordinates));
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name, "record_coordinates");
  EXPECT_EQ(entry->shape, zuro::cuda_cpu::KernelShape::per_thread);
  int not_a_kernel = 0;
  EXPECT_EQ(zuro::cuda_cpu::find_kernel(&not_a_kernel), nullptr);
}

TEST(KernelRegistry, PerThreadKernelSeesEveryThreadOnceAndStopsAtCount) {
  const uint64_t count = 1000;  // four blocks of 256, the last one partly idle
  std::vector<uint32_t> out(1024, 0xffffffff);
  uint32_t* out_ptr = out.data();
  uint64_t count_arg = count;
  void* args[] = {&out_ptr, &count_arg};
  const auto* entry = zuro::cuda_cpu::find_kernel(reinterpret_cast<const void*>(&record_coordinates));
  zuro::cuda_cpu::run_grid(*entry, dim3(4), dim3(256), args, 0);
  for (uint32_t t = 0; t < count; ++t) ASSERT_EQ(out[t], ((t / 256) << 12) | (t % 256)) << t;
  for (uint32_t t = count; t < out.size(); ++t) ASSERT_EQ(out[t], 0xffffffffu) << t;
}

// A grid of fewer blocks than the pool has threads is cut within its blocks: every thread of
// every block still runs exactly once, with its own coordinates.
TEST(KernelRegistry, ThreadsOfSplitBlocksRunOnceEach) {
  for (const dim3 grid : {dim3(1), dim3(3)}) {
    const dim3 block(8, 4, 8);
    std::vector<uint32_t> visits(grid.x * 256);
    uint32_t* visits_ptr = visits.data();
    void* args[] = {&visits_ptr};
    const auto* entry = zuro::cuda_cpu::find_kernel(reinterpret_cast<const void*>(&count_visits));
    zuro::cuda_cpu::run_grid(*entry, grid, block, args, 0);
    for (std::size_t i = 0; i < visits.size(); ++i) ASSERT_EQ(visits[i], 1u) << "grid " << grid.x << " thread " << i;
  }
}

TEST(KernelRegistry, PhaseStyleKernelRunsEachPhaseForTheWholeBlock) {
  std::vector<uint64_t> out(23);
  uint64_t* out_ptr = out.data();
  void* args[] = {&out_ptr};
  const auto* entry = zuro::cuda_cpu::find_kernel(reinterpret_cast<const void*>(&sum_after_barrier));
  ASSERT_NE(entry, nullptr);
  zuro::cuda_cpu::run_grid(*entry, dim3(23), dim3(128), args, 128 * sizeof(uint64_t));
  for (uint64_t s : out) EXPECT_EQ(s, 128u * 129 / 2);
}

}  // namespace
