#include "gpu/backend/gpu_device.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "gpu/backend/cuda_error.h"

namespace zuro::gpu {
namespace {

using DeviceList = std::vector<std::unique_ptr<GpuDevice>>;

// Published only once complete; a failed build publishes nothing and the next use tries again.
std::atomic<DeviceList*> built_list{nullptr};
std::mutex build_mutex;

void device_list_atexit() {
  // Stops and joins every device's pool.
  delete built_list.exchange(nullptr);
}

std::unique_ptr<DeviceList> build_device_list() {
  auto list = std::make_unique<DeviceList>();
  int count = 0;
  if (cudaGetDeviceCount(&count) != cudaSuccess) return list;
  for (int i = 0; i < count; ++i) {
    cudaDeviceProp props{};
    if (cudaGetDeviceProperties(&props, i) != cudaSuccess) continue;
    (void)cudaSetDevice(i);
    auto device = std::make_unique<GpuDevice>();
    device->list_index = static_cast<int32_t>(list->size());
    device->cuda_id = i;
    device->props = props;
    device->pool = std::make_unique<thread_pool_t>(0);
    std::size_t free_mem = 0;
    std::size_t total_mem = 0;
    check_cuda(cudaMemGetInfo(&free_mem, &total_mem), kCallMemGetInfo);
    device->total_mem = total_mem;
    list->push_back(std::move(device));
  }
  (void)cudaSetDevice(0);
  return list;
}

}  // namespace

const std::vector<std::unique_ptr<GpuDevice>>& device_list() {
  if (DeviceList* list = built_list.load(std::memory_order_acquire)) return *list;
  std::lock_guard lock(build_mutex);
  if (DeviceList* list = built_list.load(std::memory_order_acquire)) return *list;
  std::unique_ptr<DeviceList> list = build_device_list();
  DeviceList* published = list.release();
  built_list.store(published, std::memory_order_release);
  static const bool registered = std::atexit(device_list_atexit) == 0;
  (void)registered;
  return *published;
}

uint64_t device_count() { return device_list().size(); }

GpuDevice& select_device(int32_t list_index) {
  GpuDevice& device = *device_list()[static_cast<std::size_t>(list_index)];
  check_cuda(cudaSetDevice(device.cuda_id), kCallSetDevice);
  return device;
}

}  // namespace zuro::gpu
