// TEMPORARY, test-only: stand-ins for what the context's own sources define (slot release,
// teardown, and the device pool's destructor, which carries the pool's type information), so
// that the batch pipeline's tests and benchmark link on their own. Delete this file (and its
// line in bench/CMakeLists.txt) once those sources are in.
#include "gpu/backend/gpu_context.h"

namespace zuro::gpu {

void GpuContext::release_slot(GpuSlot* slot) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    free_slots.push_back(slot);
  }
  condition.notify_one();
}

void destroy_gpu_context(GpuContext& ctx) {
  ctx.slots.clear();
  ctx.free_slots.clear();
  ctx.d_mem_msm_epoch.reset();
  ctx.d_mem_msm_bases.reset();
  ctx.d_mem_fft_roots.reset();
}

GpuContext::~GpuContext() { destroy_gpu_context(*this); }

// No pool is ever built here: the tests' and the benchmark's device records have none.
thread_pool_t::~thread_pool_t() = default;

}  // namespace zuro::gpu
