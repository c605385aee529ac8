// The device list is built once per process, so every case runs in a fresh death-test child.
#include "gpu/backend/gpu_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "gpu/backend/child_checks.h"
#include "gpu/backend/cuda_error.h"
#include "gpu/backend/gpu_entry_points.h"
#include "gpu/cpu_runtime/layer_control.h"

namespace zuro::gpu {
namespace {

void use_devices(const char* count) {
  ::setenv("ZURO_CUDA_CPU_DEVICE_COUNT", count, 1);
  ::unsetenv("ZURO_CUDA_CPU_FAIL");
  cuda_cpu::reload_device_configuration();
}

TEST(DeviceList, UnreadableDeviceIsLeftOutAndPositionsCloseUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(([&] {
                ChildChecks check;
                use_devices("3");
                cuda_cpu::inject_failure("cudaGetDeviceProperties", 2, cudaErrorInvalidDevice);
                const auto& list = device_list();
                check.equal(list.size(), 2u, "two records");
                check.equal(device_count(), 2u, "count");
                if (list.size() == 2) {
                  check.equal(list[0]->list_index, 0, "list index 0");
                  check.equal(list[0]->cuda_id, 0, "ordinal 0");
                  check.equal(list[1]->list_index, 1, "list index 1");
                  check.equal(list[1]->cuda_id, 2, "ordinal 2");
                  check.equal(list[1]->pool != nullptr &&
                                  list[1]->pool->size() == std::max(1u, std::thread::hardware_concurrency()),
                              true, "a worker per hardware thread");
                  std::size_t free_mem = 0, total_mem = 0;
                  cudaMemGetInfo(&free_mem, &total_mem);
                  check.equal(list[1]->total_mem, uint64_t{total_mem}, "total memory");
                }
                int current = -1;
                cudaGetDevice(&current);
                check.equal(current, 0, "device 0 current after the build");
                check.equal(select_device(1).cuda_id, 2, "list position 1 is device 2");
                cudaGetDevice(&current);
                check.equal(current, 2, "device 2 made current");
                check.exit();
              }()),
              ::testing::ExitedWithCode(0), "");
}

TEST(DeviceList, FailedMemoryQueryLeavesTheListUnbuiltUntilTheNextUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(([&] {
                ChildChecks check;
                use_devices("2");
                cuda_cpu::inject_failure("cudaMemGetInfo", 2, cudaErrorUnknown);
                try {
                  device_list();
                  check.equal(true, false, "the build must fail");
                } catch (const cuda_error& e) {
                  check.equal(e.code, 999, "code");
                  check.text(e.what(), "cudaMemGetInfo(&freeMem, &total_mem)@92 failed: unknown error", "text");
                }
                check.equal(device_list().size(), 2u, "built at the next use");
                check.equal(device_list()[1]->list_index, 1, "no half-built record kept");
                check.exit();
              }()),
              ::testing::ExitedWithCode(0), "");
}

TEST(DeviceList, FailureWhileGpuInitBuildsTheListIsItsAnswer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(([&] {
                ChildChecks check;
                use_devices("1");
                cuda_cpu::inject_failure("cudaMemGetInfo", 1, cudaErrorMemoryAllocation);
                std::vector<uint8_t> roots(8192 * 32), bases(16384 * 104);
                GpuResult r{-1, nullptr};
                gpu_init(&r, 0, 1, 1, roots.data(), 8192, bases.data(), 16384, 104);
                check.equal(r.code, 2, "code");
                check.text(r.message, "cudaMemGetInfo(&freeMem, &total_mem)@92 failed: out of memory", "text");
                std::free(r.message);
                check.equal(device_count(), 1u, "built at the next use");
                check.exit();
              }()),
              ::testing::ExitedWithCode(0), "");
}

TEST(DeviceList, FailedDeviceCountGivesAnEmptyListAndInitAnswersInvalidDevice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(([&] {
                ChildChecks check;
                use_devices("1");
                cuda_cpu::inject_failure("cudaGetDeviceCount", 1, cudaErrorInsufficientDriver);
                std::vector<uint8_t> roots(8192 * 32), bases(16384 * 104);
                GpuResult r{-1, nullptr};
                gpu_init(&r, 0, 1, 1, roots.data(), 8192, bases.data(), 16384, 104);
                check.equal(r.code, 101, "code");
                check.equal(r.message, nullptr, "message");
                check.equal(device_count(), 0u, "empty list, not built again");
                check.exit();
              }()),
              ::testing::ExitedWithCode(0), "");
}

TEST(DeviceList, ConcurrentFirstUsesBuildOneList) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(([&] {
                ChildChecks check;
                use_devices("2");
                std::vector<const void*> seen(8);
                std::vector<std::thread> threads;
                for (std::size_t i = 0; i < seen.size(); ++i)
                  threads.emplace_back([&, i] { seen[i] = &device_list(); });
                for (auto& t : threads) t.join();
                for (const void* p : seen) check.equal(p, static_cast<const void*>(&device_list()), "one list");
                check.equal(device_count(), 2u, "complete");
                check.exit();
              }()),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zuro::gpu
