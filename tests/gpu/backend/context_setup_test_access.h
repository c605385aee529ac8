// Test access to a GpuContext's slots and tables, and a stand-in for the table's
// precomputation so that init can run without computing 33.5 million inversions.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "gpu/backend/gpu_context.h"

namespace zuro::gpu {

struct ContextSetupTestAccess {
  static void set_precompute(GpuContext& ctx, GpuContext::PrecomputeBases precompute) { ctx.precompute = precompute; }
  static std::deque<GpuSlot*> free_slots(GpuContext& ctx) {
    std::lock_guard lock(ctx.mutex);
    return ctx.free_slots;
  }
  static const std::vector<std::unique_ptr<GpuSlot>>& slots(const GpuContext& ctx) { return ctx.slots; }
  static std::optional<uint64_t> gpu(const GpuContext& ctx) { return ctx.gpu; }
  static const DeviceBuffer<fr_t>* fft_roots(const GpuContext& ctx) { return ctx.d_mem_fft_roots.get(); }
  static const DeviceBuffer<affine_t>* table(const GpuContext& ctx) { return ctx.d_mem_msm_bases.get(); }
  static const DeviceBuffer<fr_t>* epoch(const GpuContext& ctx) { return ctx.d_mem_msm_epoch.get(); }

  // Device allocations the context owns: its three tables and each slot's scratch.
  static std::size_t owned_device_allocations(const GpuContext& ctx) {
    std::size_t n = 0;
    for (const auto* b : {ctx.d_mem_fft_roots.get(), ctx.d_mem_msm_epoch.get()})
      n += b != nullptr && b->get() != nullptr;
    n += ctx.d_mem_msm_bases != nullptr && ctx.d_mem_msm_bases->get() != nullptr;
    for (const auto& slot : ctx.slots) n += slot->d_scratch.get() != nullptr;
    return n;
  }
};

// A precomputation that leaves the table as it is and records what it was given.
struct PrecomputeRecord {
  int calls = 0;
  GpuDevice* device = nullptr;
  const void* bases = nullptr;
  uint64_t stride = 0;
  affine_t* table = nullptr;
};
inline PrecomputeRecord& precompute_record() {
  static PrecomputeRecord r;
  return r;
}
inline void recording_precompute(GpuDevice& device, const void* bases, uint64_t stride, affine_t* table) {
  auto& r = precompute_record();
  ++r.calls;
  r.device = &device;
  r.bases = bases;
  r.stride = stride;
  r.table = table;
}

}  // namespace zuro::gpu
