// The process-wide holder of the GPU context: created on the first entry-point call, torn down
// at process exit. Once its creation has failed, none is ever created again.
#pragma once

#include "gpu/backend/gpu_context.h"

namespace zuro::gpu {

struct GpuContextHolder {
  bool failed = false;
  GpuContext* ctx = nullptr;  // owned; null until ok() creates it, null again after teardown

  // Creates the context on first use; true when one exists.
  bool ok();
};

GpuContextHolder& gpu_context_holder();

// Exit handler, registered when the program starts: releases the context's slots and tables.
void gpu_context_atexit();

// Test hook: the next creation of the process-wide context fails as if memory ran out. Since
// a failed creation is never retried, only a test that runs in its own process may use it.
void fail_gpu_context_creation_for_testing();

}  // namespace zuro::gpu
