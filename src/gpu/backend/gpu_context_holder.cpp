#include "gpu/backend/gpu_context_holder.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace zuro::gpu {
namespace {

// Constant-initialised and never destroyed, so the exit handler finds it whatever ran before.
GpuContextHolder holder;
std::mutex creation_mutex;
std::atomic<bool> fail_creation{false};

// Registered before main runs, so it runs after the handlers registered later (the device
// list's among them).
const bool registered_at_start = std::atexit(gpu_context_atexit) == 0;

}  // namespace

GpuContextHolder& gpu_context_holder() { return holder; }

bool GpuContextHolder::ok() {
  // The system calls the first entry point before any other thread does; the lock only makes a
  // race there harmless.
  std::lock_guard lock(creation_mutex);
  if (!failed && ctx == nullptr) {
    try {
      if (fail_creation.exchange(false)) throw std::bad_alloc();
      ctx = new GpuContext();
    } catch (...) {
      failed = true;
    }
  }
  return ctx != nullptr;
}

void gpu_context_atexit() {
  (void)registered_at_start;
  GpuContext* ctx = holder.ctx;
  if (ctx == nullptr) return;
  destroy_gpu_context(*ctx);
  delete ctx;
  holder.ctx = nullptr;
}

void fail_gpu_context_creation_for_testing() { fail_creation.store(true); }

}  // namespace zuro::gpu
