#include "gpu/backend/gpu_context.h"

#include <cstring>
#include <limits>

#include "gpu/backend/gpu_result_answer.h"

namespace zuro::gpu {
namespace {

// batch × per_nonce, or the largest count when that does not fit in 64 bits: the buffer then
// asks for more than any device has and its allocation fails as out of memory.
uint64_t scratch_count(uint64_t batch, uint64_t per_nonce) {
  return batch > std::numeric_limits<uint64_t>::max() / per_nonce ? std::numeric_limits<uint64_t>::max()
                                                                  : batch * per_nonce;
}

// A new buffer is made before the old one of the same name goes.
template <class T>
void replace_buffer(std::unique_ptr<DeviceBuffer<T>>& buffer, uint64_t n) {
  auto fresh = std::make_unique<DeviceBuffer<T>>(n, DeviceMemory::plain);
  buffer = std::move(fresh);
}

constexpr const char* kNotInitialised = "gpu_init has not completed";
constexpr const char* kAlreadyInitialised = "gpu_init has already completed";

}  // namespace

GpuContext::~GpuContext() { destroy_gpu_context(*this); }

std::unique_ptr<GpuSlot> GpuContext::build_slot(GpuDevice& device, uint64_t batch) {
  // Members are released in reverse order if a later one fails: pinned memory, scratch, stream.
  auto slot = std::make_unique<GpuSlot>();
  slot->device = &device;
  slot->stream.emplace(device.list_index);
  slot->d_scratch = DeviceBuffer<uint8_t>(scratch_count(batch, kScratchBytesPerNonce), DeviceMemory::stream_ordered);
  slot->h_scratch = PinnedBuffer<uint8_t>(scratch_count(batch, kPinnedBytesPerNonce));
  slot->batch = batch;
  return slot;
}

GpuResult* GpuContext::init(GpuResult* out, uint64_t gpu_index, uint64_t parallel, uint64_t batch,
                            const fr_t* fft_roots, uint64_t n_roots, const void* bases, uint64_t n_bases,
                            uint64_t stride) {
  // A second init would queue the slots of the first one again.
  if (initialised_) return set_gpu_result(out, cudaErrorInitializationError, kAlreadyInitialised);
  try {
    if (gpu_index >= device_count()) return set_gpu_result(out, cudaErrorInvalidDevice);
    if (n_roots != kFftRootCount || n_bases != kBaseCount) return set_gpu_result(out, cudaErrorInvalidValue);
    gpu = gpu_index;
    GpuDevice& device = select_device(static_cast<int32_t>(gpu_index));
    (void)cudaSetDeviceFlags(cudaDeviceScheduleBlockingSync);

    replace_buffer(d_mem_msm_bases, kTableEntries);
    precompute(device, bases, stride, d_mem_msm_bases->get());

    // Slots left by an earlier, failed init stay owned but are never queued: they may belong
    // to another device or hold fewer nonces.
    const std::size_t first_new = slots.size();
    for (uint64_t i = 0; i < parallel; ++i) slots.push_back(build_slot(device, batch));

    replace_buffer(d_mem_fft_roots, kFftRootCount);
    check_cuda(cudaMemcpy(d_mem_fft_roots->get(), fft_roots, kFftRootCount * sizeof(fr_t), cudaMemcpyHostToDevice),
               kCallCopyFftRoots);
    replace_buffer(d_mem_msm_epoch, kEpochEvaluationCount);
    uploaded_epoch_.clear();

    for (std::size_t i = first_new; i < slots.size(); ++i) release_slot(slots[i].get());
    queued_slot_count_ = slots.size() - first_new;
    initialised_ = true;
    return set_gpu_result(out, cudaSuccess);
  } catch (...) {
    return answer_current_exception(out);
  }
}

GpuResult* GpuContext::update_epoch(GpuResult* out, const fr_t* epoch_evaluations, uint64_t epoch_evaluations_len) {
  if (epoch_evaluations_len != kEpochEvaluationCount) return set_gpu_result(out, cudaErrorInvalidValue);
  // Without a completed init there is no recorded device and no buffer to copy into.
  if (!initialised_) return set_gpu_result(out, cudaErrorInitializationError, kNotInitialised);
  try {
    select_device(static_cast<int32_t>(*gpu));
    // Running batches read the buffer: an upload of the bytes it already holds (each job of an
    // epoch uploads it again) leaves it alone instead of rewriting it under them.
    const auto* bytes = reinterpret_cast<const unsigned char*>(epoch_evaluations);
    const std::size_t size = kEpochEvaluationCount * sizeof(fr_t);
    if (uploaded_epoch_.size() == size && std::memcmp(uploaded_epoch_.data(), bytes, size) == 0) {
      return set_gpu_result(out, cudaSuccess);
    }
    uploaded_epoch_.clear();  // a failed copy leaves the buffer's bytes unknown
    check_cuda(cudaMemcpy(d_mem_msm_epoch->get(), epoch_evaluations, size, cudaMemcpyHostToDevice), kCallCopyEpoch);
    uploaded_epoch_.assign(bytes, bytes + size);
    return set_gpu_result(out, cudaSuccess);
  } catch (...) {
    return answer_current_exception(out);
  }
}

void GpuContext::release_slot(GpuSlot* slot) {
  std::lock_guard lock(mutex);
  free_slots.push_back(slot);
  condition.notify_one();
}

void destroy_gpu_context(GpuContext& ctx) {
  // Called at process exit too, when the runtime may be gone: every error is ignored.
  ctx.initialised_ = false;
  ctx.queued_slot_count_ = 0;
  {
    std::lock_guard lock(ctx.mutex);
    ctx.free_slots.clear();
  }
  for (auto& slot : ctx.slots) {
    // Work still queued on the stream may use the buffers about to be released.
    if (slot->stream) (void)cudaStreamSynchronize(slot->stream->get());
    slot->h_scratch = PinnedBuffer<uint8_t>();
    slot->d_scratch = DeviceBuffer<uint8_t>();
    slot->stream.reset();
    slot.reset();
  }
  ctx.slots.clear();
  ctx.d_mem_msm_epoch.reset();
  ctx.uploaded_epoch_.clear();
  ctx.d_mem_msm_bases.reset();
  ctx.d_mem_fft_roots.reset();
}

}  // namespace zuro::gpu
