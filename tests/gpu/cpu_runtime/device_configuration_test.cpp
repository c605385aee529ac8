#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "base/cpu_count.h"
#include "gpu/cuda_api.h"
#include "layer_environment.h"

namespace {

using zuro::test::ScopedLayerEnvironment;

std::string uuid_text(const cudaUUID_t& uuid) {
  const auto* b = reinterpret_cast<const unsigned char*>(uuid.bytes);
  char text[37];
  std::snprintf(text, sizeof(text), "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

// MemTotal of /proc/meminfo, in bytes.
size_t meminfo_total() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  size_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib >> unit)
    if (key == "MemTotal:") return kib * 1024;
  return 0;
}

TEST(CudaDeviceConfiguration, DefaultsDescribeOneDeviceOfThisMachine) {
  ScopedLayerEnvironment env;
  int count = -1;
  ASSERT_EQ(cudaGetDeviceCount(&count), cudaSuccess);
  EXPECT_EQ(count, 1);
  cudaDeviceProp prop{};
  ASSERT_EQ(cudaGetDeviceProperties(&prop, 0), cudaSuccess);
  EXPECT_STREQ(prop.name, "Zuro CPU layer");
  EXPECT_EQ(prop.major, 7);
  EXPECT_EQ(prop.minor, 5);
  EXPECT_EQ(prop.totalGlobalMem, meminfo_total());
  EXPECT_EQ(prop.multiProcessorCount, static_cast<int>(zuro::logical_cpu_count()));
  EXPECT_EQ(prop.warpSize, 32);
  EXPECT_EQ(prop.maxThreadsPerBlock, 1024);
  EXPECT_EQ(prop.maxThreadsPerMultiProcessor, 2048);
  EXPECT_EQ(prop.sharedMemPerBlock, 49152u);
  EXPECT_EQ(prop.maxThreadsDim[2], 64);
  EXPECT_EQ(prop.maxGridSize[0], 2147483647);
  EXPECT_EQ(prop.maxGridSize[1], 65535);
  EXPECT_EQ(uuid_text(prop.uuid), "7a75726f-2d63-7075-2d64-657600000000");
  int version = 0;
  ASSERT_EQ(cudaDriverGetVersion(&version), cudaSuccess);
  EXPECT_EQ(version, 12020);
  ASSERT_EQ(cudaRuntimeGetVersion(&version), cudaSuccess);
  EXPECT_EQ(version, 11070);
  size_t free = 0;
  size_t total = 0;
  ASSERT_EQ(cudaMemGetInfo(&free, &total), cudaSuccess);
  EXPECT_EQ(total, prop.totalGlobalMem);
}

TEST(CudaDeviceConfiguration, EnvironmentSetsEveryDevicesProperties) {
  ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_COUNT", "3"},
                              {"ZURO_CUDA_CPU_DEVICE_NAME", "Test Card 3000"},
                              {"ZURO_CUDA_CPU_COMPUTE_CAPABILITY", "8.6"},
                              {"ZURO_CUDA_CPU_TOTAL_MEMORY", "1073741824"},
                              {"ZURO_CUDA_CPU_MULTIPROCESSORS", "12"},
                              {"ZURO_CUDA_CPU_DRIVER_VERSION", "11070"}});
  int count = 0;
  ASSERT_EQ(cudaGetDeviceCount(&count), cudaSuccess);
  ASSERT_EQ(count, 3);
  const char* uuids[] = {"7a75726f-2d63-7075-2d64-657600000000", "7a75726f-2d63-7075-2d64-657600000001",
                         "7a75726f-2d63-7075-2d64-657600000002"};
  for (int d = 0; d < 3; ++d) {
    cudaDeviceProp prop{};
    ASSERT_EQ(cudaGetDeviceProperties(&prop, d), cudaSuccess);
    EXPECT_STREQ(prop.name, "Test Card 3000");
    EXPECT_EQ(prop.major, 8);
    EXPECT_EQ(prop.minor, 6);
    EXPECT_EQ(prop.totalGlobalMem, size_t{1} << 30);
    EXPECT_EQ(prop.multiProcessorCount, 12);
    EXPECT_EQ(uuid_text(prop.uuid), uuids[d]);
  }
  cudaDeviceProp prop{};
  EXPECT_EQ(cudaGetDeviceProperties(&prop, 3), cudaErrorInvalidDevice);
  EXPECT_EQ(cudaGetDeviceProperties(&prop, -1), cudaErrorInvalidDevice);
  EXPECT_EQ(cudaGetDeviceProperties(nullptr, 0), cudaErrorInvalidValue);
  int version = 0;
  ASSERT_EQ(cudaDriverGetVersion(&version), cudaSuccess);
  EXPECT_EQ(version, 11070);
}

TEST(CudaDeviceConfiguration, BadValuesKeepTheDefaults) {
  struct Case {
    const char* variable;
    const char* value;
  };
  const Case cases[] = {
      {"ZURO_CUDA_CPU_DEVICE_COUNT", "x"},
      {"ZURO_CUDA_CPU_DEVICE_COUNT", "-1"},
      {"ZURO_CUDA_CPU_DEVICE_COUNT", "65"},
      {"ZURO_CUDA_CPU_DEVICE_COUNT", "2x"},
      {"ZURO_CUDA_CPU_DEVICE_COUNT", ""},
      {"ZURO_CUDA_CPU_DEVICE_COUNT", " 2"},
      {"ZURO_CUDA_CPU_COMPUTE_CAPABILITY", "8"},
      {"ZURO_CUDA_CPU_COMPUTE_CAPABILITY", "8."},
      {"ZURO_CUDA_CPU_COMPUTE_CAPABILITY", "a.b"},
      {"ZURO_CUDA_CPU_COMPUTE_CAPABILITY", "100.0"},
      {"ZURO_CUDA_CPU_COMPUTE_CAPABILITY", "8.10"},
      {"ZURO_CUDA_CPU_COMPUTE_CAPABILITY", "0.5"},
      {"ZURO_CUDA_CPU_TOTAL_MEMORY", "0"},
      {"ZURO_CUDA_CPU_TOTAL_MEMORY", "abc"},
      {"ZURO_CUDA_CPU_TOTAL_MEMORY", "99999999999999999999999"},
      {"ZURO_CUDA_CPU_MULTIPROCESSORS", "0"},
      {"ZURO_CUDA_CPU_MULTIPROCESSORS", "65537"},
      {"ZURO_CUDA_CPU_DRIVER_VERSION", "-12020"},
      {"ZURO_CUDA_CPU_DRIVER_VERSION", "12.2"},
      {"ZURO_CUDA_CPU_DEVICE_NAME", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    ScopedLayerEnvironment env({{c.variable, c.value}});
    int count = 0;
    ASSERT_EQ(cudaGetDeviceCount(&count), cudaSuccess);
    EXPECT_EQ(count, 1);
    cudaDeviceProp prop{};
    ASSERT_EQ(cudaGetDeviceProperties(&prop, 0), cudaSuccess);
    EXPECT_STREQ(prop.name, "Zuro CPU layer");
    EXPECT_EQ(prop.major * 10 + prop.minor, 75);
    EXPECT_EQ(prop.totalGlobalMem, meminfo_total());
    EXPECT_EQ(prop.multiProcessorCount, static_cast<int>(zuro::logical_cpu_count()));
    int version = 0;
    ASSERT_EQ(cudaDriverGetVersion(&version), cudaSuccess);
    EXPECT_EQ(version, 12020);
  }
}

TEST(CudaDeviceConfiguration, ALongNameIsCutToTheField) {
  const std::string name(300, 'n');
  ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_NAME", name.c_str()}});
  cudaDeviceProp prop{};
  ASSERT_EQ(cudaGetDeviceProperties(&prop, 0), cudaSuccess);
  EXPECT_EQ(std::string(prop.name), name.substr(0, 255));
}

TEST(CudaDeviceConfiguration, NoDeviceAnswersNoDeviceEverywhere) {
  ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_COUNT", "0"}});
  int count = -1;
  cudaError_t e = cudaGetDeviceCount(&count);
  EXPECT_EQ(e, cudaErrorNoDevice);
  EXPECT_STREQ(cudaGetErrorString(e), "no CUDA-capable device is detected");
  EXPECT_EQ(count, 0);
  cudaDeviceProp prop{};
  EXPECT_EQ(cudaGetDeviceProperties(&prop, 0), cudaErrorNoDevice);
  EXPECT_EQ(cudaSetDevice(0), cudaErrorNoDevice);
  int device = 0;
  EXPECT_EQ(cudaGetDevice(&device), cudaErrorNoDevice);
  EXPECT_EQ(cudaSetDeviceFlags(cudaDeviceScheduleBlockingSync), cudaErrorNoDevice);
  size_t free = 0;
  size_t total = 0;
  EXPECT_EQ(cudaMemGetInfo(&free, &total), cudaErrorNoDevice);
  void* p = nullptr;
  EXPECT_EQ(cudaMalloc(&p, 16), cudaErrorNoDevice);
  EXPECT_EQ(cudaMallocAsync(&p, 16, cudaStreamPerThread), cudaErrorNoDevice);
  EXPECT_EQ(cudaHostAlloc(&p, 16, 0), cudaErrorNoDevice);
  cudaStream_t stream = nullptr;
  EXPECT_EQ(cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking), cudaErrorNoDevice);
  EXPECT_EQ(cudaStreamSynchronize(cudaStreamPerThread), cudaErrorNoDevice);
  uint8_t byte = 0;
  EXPECT_EQ(cudaMemcpy(&byte, &byte, 1, cudaMemcpyHostToHost), cudaErrorNoDevice);
  EXPECT_EQ(cudaLaunchKernel(&byte, dim3(1), dim3(1), nullptr, 0, 0), cudaErrorNoDevice);
  int version = 0;
  EXPECT_EQ(cudaDriverGetVersion(&version), cudaSuccess);  // the driver is there without a device
}

TEST(CudaDeviceSelection, CurrentDeviceIsPerHostThreadAndChecked) {
  ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_COUNT", "3"}});
  int device = -1;
  ASSERT_EQ(cudaGetDevice(&device), cudaSuccess);
  EXPECT_EQ(device, 0);
  for (int bad : {-1, 3, 1000}) {
    const cudaError_t e = cudaSetDevice(bad);
    EXPECT_EQ(e, cudaErrorInvalidDevice) << bad;
    EXPECT_STREQ(cudaGetErrorString(e), "invalid device ordinal");
  }
  ASSERT_EQ(cudaSetDevice(2), cudaSuccess);
  ASSERT_EQ(cudaGetDevice(&device), cudaSuccess);
  EXPECT_EQ(device, 2);
  int other_thread_device = -1;
  std::thread([&] { cudaGetDevice(&other_thread_device); }).join();
  EXPECT_EQ(other_thread_device, 0);
  EXPECT_EQ(cudaGetDevice(nullptr), cudaErrorInvalidValue);
  ASSERT_EQ(cudaSetDevice(0), cudaSuccess);
}

TEST(CudaDeviceSelection, AReconfigurationCanLeaveTheCurrentDeviceBehind) {
  ScopedLayerEnvironment one_device;
  {
    ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_COUNT", "3"}});
    ASSERT_EQ(cudaSetDevice(2), cudaSuccess);
  }
  int device = 0;
  EXPECT_EQ(cudaGetDevice(&device), cudaErrorInvalidDevice);
  void* p = nullptr;
  EXPECT_EQ(cudaMalloc(&p, 16), cudaErrorInvalidDevice);
  ASSERT_EQ(cudaSetDevice(0), cudaSuccess);
}

TEST(CudaDeviceSelection, DeviceFlagsAcceptOneSchedulingMode) {
  ScopedLayerEnvironment env;
  for (unsigned flags : {0u, 1u, 2u, 4u, 4u | 8u, 16u}) EXPECT_EQ(cudaSetDeviceFlags(flags), cudaSuccess) << flags;
  for (unsigned flags : {3u, 5u, 7u, 32u, 0x100u}) EXPECT_EQ(cudaSetDeviceFlags(flags), cudaErrorInvalidValue) << flags;
}

}  // namespace
