// The process-wide GPU context: the device tables (FFT roots, the table of multiples, the
// epoch evaluations) and the work slots that batches take and give back.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "gpu/backend/cuda_stream.h"
#include "gpu/backend/device_buffer.h"
#include "gpu/backend/gpu_device.h"
#include "gpu/backend/gpu_result.h"
#include "gpu/backend/pinned_buffer.h"
#include "gpu/kernels/fr_t.h"
#include "gpu/kernels/point_types.h"

namespace zuro::gpu {

// Device scratch of one nonce: seeds, polynomial, digits and window sums, with room to spare.
inline constexpr uint64_t kScratchBytesPerNonce = 0x13C000;  // 1,294,336
// Pinned host bytes of one nonce; the window sums take the first 4,416.
inline constexpr uint64_t kPinnedBytesPerNonce = 16384;
inline constexpr uint64_t kFftRootCount = 8192;
inline constexpr uint64_t kBaseCount = 16384;
inline constexpr uint64_t kEpochEvaluationCount = 16384;
inline constexpr uint64_t kTableEntries = uint64_t{1} << 25;  // 2048 multiples of each base

// Fills the table of multiples (kTableEntries affine_t at `table`) from 16384 host records
// `stride` bytes apart (x, y and an infinity flag byte at offset 96); returns when the table
// is complete on the device. Failures raise cuda_error.
void precompute_bases(GpuDevice& device, const void* bases, uint64_t stride, affine_t* table);

// The stream and buffers of one batch at a time.
struct GpuSlot {
  GpuDevice* device = nullptr;
  std::optional<CudaStream> stream;
  DeviceBuffer<uint8_t> d_scratch;  // stream-ordered, batch × kScratchBytesPerNonce
  PinnedBuffer<uint8_t> h_scratch;  // batch × kPinnedBytesPerNonce
  uint64_t batch = 0;               // the most nonces the buffers hold
};

class GpuContext {
 public:
  GpuContext() = default;
  GpuContext(const GpuContext&) = delete;
  GpuContext& operator=(const GpuContext&) = delete;
  ~GpuContext();

  GpuResult* init(GpuResult* out, uint64_t gpu, uint64_t parallel, uint64_t batch, const fr_t* fft_roots,
                  uint64_t n_roots, const void* bases, uint64_t n_bases, uint64_t stride);
  GpuResult* update_epoch(GpuResult* out, const fr_t* epoch_evaluations, uint64_t epoch_evaluations_len);
  GpuResult* run_batch(GpuResult* out, uint64_t thread_index, uint64_t n, void* out_points, const uint8_t* seeds);

  // Pushes a slot at the back of the queue and wakes one waiting batch.
  void release_slot(GpuSlot* slot);

  // True once a gpu_init has completed: device recorded, tables in place, its slots queued.
  // Until then a batch or an epoch upload has nothing to work with and must answer at once
  // instead of waiting for a slot that never comes (also when init built no slot at all).
  bool initialised() const { return initialised_; }
  // The slots that completed gpu_init queued; slots left by an earlier failed one never are.
  std::size_t slot_count() const { return queued_slot_count_; }

  using PrecomputeBases = void (*)(GpuDevice& device, const void* bases, uint64_t stride, affine_t* table);

 private:
  friend void destroy_gpu_context(GpuContext& ctx);
  friend struct GpuContextTestAccess;    // lets tests set up a context's tables and slots directly
  friend struct ContextSetupTestAccess;  // lets tests of init replace the table's precomputation

  // Builds one slot: stream, device scratch and pinned buffer for `batch` nonces.
  static std::unique_ptr<GpuSlot> build_slot(GpuDevice& device, uint64_t batch);

  std::vector<std::unique_ptr<GpuSlot>> slots;
  std::deque<GpuSlot*> free_slots;
  std::mutex mutex;
  std::condition_variable condition;
  std::optional<uint64_t> gpu;
  std::unique_ptr<DeviceBuffer<fr_t>> d_mem_fft_roots;
  std::unique_ptr<DeviceBuffer<affine_t>> d_mem_msm_bases;
  std::unique_ptr<DeviceBuffer<fr_t>> d_mem_msm_epoch;
  std::vector<unsigned char> uploaded_epoch_;  // what d_mem_msm_epoch holds; empty when unknown
  bool initialised_ = false;
  std::size_t queued_slot_count_ = 0;
  // The table's precomputation; tests of init put a cheap one in its place.
  PrecomputeBases precompute = &precompute_bases;
};

// Releases the slots (pinned memory, scratch, stream) and then the three tables.
void destroy_gpu_context(GpuContext& ctx);

}  // namespace zuro::gpu
