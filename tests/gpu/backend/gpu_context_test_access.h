// What the backend tests reach inside a GpuContext: they set up its tables and slots directly,
// without gpu_init (which needs the full table of multiples), and look at the slot queue.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "gpu/backend/gpu_context.h"

namespace zuro::gpu {

struct GpuContextTestAccess {
  // A slot for `batch` nonces on `device`, built as gpu_init builds one, and queued.
  static GpuSlot& add_slot(GpuContext& ctx, GpuDevice& device, uint64_t batch) {
    auto slot = std::make_unique<GpuSlot>();
    slot->device = &device;
    slot->stream.emplace(device.list_index);
    slot->d_scratch = DeviceBuffer<uint8_t>(batch * kScratchBytesPerNonce, DeviceMemory::stream_ordered);
    slot->h_scratch = PinnedBuffer<uint8_t>(batch * kPinnedBytesPerNonce);
    slot->batch = batch;
    GpuSlot& added = *slot;
    ctx.slots.push_back(std::move(slot));
    std::lock_guard<std::mutex> lock(ctx.mutex);
    ctx.free_slots.push_back(&added);
    ++ctx.queued_slot_count_;
    return added;
  }

  // The three tables, allocated as gpu_init allocates them (contents left to the caller); the
  // context then counts as initialised, as after a gpu_init that got through.
  static void add_tables(GpuContext& ctx) {
    ctx.d_mem_fft_roots = std::make_unique<DeviceBuffer<fr_t>>(kFftRootCount, DeviceMemory::plain);
    ctx.d_mem_msm_bases = std::make_unique<DeviceBuffer<affine_t>>(kTableEntries, DeviceMemory::plain);
    ctx.d_mem_msm_epoch = std::make_unique<DeviceBuffer<fr_t>>(kEpochEvaluationCount, DeviceMemory::plain);
    ctx.initialised_ = true;
  }

  static fr_t* fft_roots(GpuContext& ctx) { return ctx.d_mem_fft_roots->get(); }
  static affine_t* table(GpuContext& ctx) { return ctx.d_mem_msm_bases->get(); }
  static fr_t* epoch(GpuContext& ctx) { return ctx.d_mem_msm_epoch->get(); }
  // The state a gpu_init leaves when it fails after building its slots: none queued, not
  // initialised.
  static void undo_initialisation(GpuContext& ctx) {
    std::lock_guard<std::mutex> lock(ctx.mutex);
    ctx.free_slots.clear();
    ctx.initialised_ = false;
    ctx.queued_slot_count_ = 0;
  }

  static std::deque<GpuSlot*> free_slots(GpuContext& ctx) {
    std::lock_guard<std::mutex> lock(ctx.mutex);
    return ctx.free_slots;
  }
  static std::vector<GpuSlot*> slots(GpuContext& ctx) {
    std::vector<GpuSlot*> out;
    for (const auto& slot : ctx.slots) out.push_back(slot.get());
    return out;
  }
};

}  // namespace zuro::gpu
