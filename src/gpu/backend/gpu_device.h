// One usable CUDA device and the process-wide list of them, built once on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gpu/backend/thread_pool_t.h"
#include "gpu/cuda_api.h"

namespace zuro::gpu {

struct GpuDevice {
  int32_t list_index = 0;  // position in the device list
  int32_t cuda_id = 0;     // the CUDA ordinal; may differ when an unreadable device was skipped
  cudaDeviceProp props{};
  uint64_t total_mem = 0;               // as cudaMemGetInfo reports it
  std::unique_ptr<thread_pool_t> pool;  // one worker per hardware thread; the bases precomputation's
};

// The device list, built on first use under a one-time initialisation; visible only once
// complete. A failure of cudaMemGetInfo while building raises cuda_error (line 92) and leaves
// the list unbuilt, to be built again at the next use.
const std::vector<std::unique_ptr<GpuDevice>>& device_list();
uint64_t device_count();

// Makes the record's device current for the calling host thread (cudaSetDevice, line 100).
// The caller keeps `list_index` below device_count().
GpuDevice& select_device(int32_t list_index);

}  // namespace zuro::gpu
