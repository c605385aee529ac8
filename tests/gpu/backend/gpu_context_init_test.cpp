#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gpu/backend/context_setup_test_access.h"
#include "gpu/backend/gpu_context.h"
#include "gpu/cpu_runtime/layer_control.h"
#include "gpu/cpu_runtime/layer_environment.h"

namespace zuro::gpu {
namespace {

using Access = ContextSetupTestAccess;

// Inputs of init: the roots are a recognisable pattern, the bases are never read (the
// precomputation is the recording stand-in).
struct InitInputs {
  std::vector<fr_t> roots;
  std::vector<uint8_t> bases = std::vector<uint8_t>(16, 0);
  InitInputs() : roots(kFftRootCount) {
    for (std::size_t i = 0; i < roots.size(); ++i) std::memset(&roots[i], static_cast<int>(i * 7 + 1), sizeof(fr_t));
  }
};

std::string message_of(const GpuResult& r) { return r.message != nullptr ? r.message : "<null>"; }

class GpuContextInit : public ::testing::Test {
 protected:
  void SetUp() override {
    device_count();  // the list is built outside the calls counted below
    Access::set_precompute(ctx, &recording_precompute);
    precompute_record() = {};
    baseline = cuda_cpu::live_device_allocation_count();
  }
  void TearDown() override { cuda_cpu::clear_injected_failures(); }

  GpuResult init(uint64_t parallel, uint64_t batch, uint64_t gpu = 0) {
    GpuResult r{-1, nullptr};
    ctx.init(&r, gpu, parallel, batch, in.roots.data(), kFftRootCount, in.bases.data(), kBaseCount, 104);
    return r;
  }
  std::size_t live_allocations_of_context() const { return cuda_cpu::live_device_allocation_count() - baseline; }

  test::ScopedLayerEnvironment environment{{"ZURO_CUDA_CPU_TOTAL_MEMORY", "1099511627776"}};
  InitInputs in;
  std::size_t baseline = 0;
  GpuContext ctx;
};

TEST_F(GpuContextInit, BuildsTablesAndQueuesEverySlotInOrder) {
  GpuResult r = init(2, 3);
  ASSERT_EQ(r.code, 0) << message_of(r);
  EXPECT_EQ(r.message, nullptr);
  EXPECT_TRUE(ctx.initialised());
  EXPECT_EQ(Access::gpu(ctx), 0u);

  ASSERT_EQ(precompute_record().calls, 1);
  EXPECT_EQ(precompute_record().device, device_list()[0].get());
  EXPECT_EQ(precompute_record().bases, in.bases.data());
  EXPECT_EQ(precompute_record().stride, 104u);
  ASSERT_NE(Access::table(ctx), nullptr);
  EXPECT_EQ(precompute_record().table, Access::table(ctx)->get());
  EXPECT_EQ(Access::table(ctx)->size(), uint64_t{1} << 25);

  ASSERT_NE(Access::fft_roots(ctx), nullptr);
  std::vector<fr_t> roots_back(kFftRootCount);
  ASSERT_EQ(cudaMemcpy(roots_back.data(), Access::fft_roots(ctx)->get(), kFftRootCount * sizeof(fr_t),
                       cudaMemcpyDeviceToHost),
            cudaSuccess);
  EXPECT_EQ(std::memcmp(roots_back.data(), in.roots.data(), kFftRootCount * sizeof(fr_t)), 0);
  ASSERT_NE(Access::epoch(ctx), nullptr);
  EXPECT_EQ(Access::epoch(ctx)->size(), 16384u);

  const auto& slots = Access::slots(ctx);
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(Access::free_slots(ctx), (std::deque<GpuSlot*>{slots[0].get(), slots[1].get()}));
  for (const auto& slot : slots) {
    EXPECT_EQ(slot->device, device_list()[0].get());
    ASSERT_TRUE(slot->stream.has_value());
    EXPECT_EQ(slot->stream->list_index(), 0);
    EXPECT_EQ(slot->d_scratch.size(), 3u * 1294336);
    EXPECT_EQ(slot->h_scratch.size(), 3u * 16384);
    EXPECT_EQ(slot->batch, 3u);
  }
  EXPECT_EQ(live_allocations_of_context(), 5u);  // table, roots, epoch, two scratches
}

TEST_F(GpuContextInit, LargestBatchSizesTheSlotBuffersExactly) {
  GpuResult r = init(1, 4096);
  ASSERT_EQ(r.code, 0) << message_of(r);
  const auto& slot = *Access::slots(ctx).at(0);
  EXPECT_EQ(slot.d_scratch.size(), 5301600256u);
  EXPECT_EQ(slot.h_scratch.size(), 67108864u);
}

TEST_F(GpuContextInit, BatchZeroGivesSlotsWithoutBuffers) {
  GpuResult r = init(2, 0);
  ASSERT_EQ(r.code, 0) << message_of(r);
  ASSERT_EQ(Access::slots(ctx).size(), 2u);
  for (const auto& slot : Access::slots(ctx)) {
    EXPECT_EQ(slot->d_scratch.get(), nullptr);
    EXPECT_EQ(slot->h_scratch.get(), nullptr);
    EXPECT_TRUE(slot->stream.has_value());
  }
  EXPECT_EQ(Access::free_slots(ctx).size(), 2u);
}

TEST_F(GpuContextInit, ParallelZeroSucceedsWithoutSlots) {
  GpuResult r = init(0, 8);
  ASSERT_EQ(r.code, 0) << message_of(r);
  EXPECT_TRUE(ctx.initialised());
  EXPECT_EQ(ctx.slot_count(), 0u);
  EXPECT_TRUE(Access::free_slots(ctx).empty());
}

// A batch whose scratch size does not fit in 64 bits asks for more than any device has.
TEST_F(GpuContextInit, BatchBeyondSixtyFourBitScratchFailsAsOutOfMemory) {
  for (uint64_t batch : {std::numeric_limits<uint64_t>::max() / 1294336 + 1, std::numeric_limits<uint64_t>::max()}) {
    GpuContext fresh;
    Access::set_precompute(fresh, &recording_precompute);
    GpuResult r{-1, nullptr};
    fresh.init(&r, 0, 1, batch, in.roots.data(), kFftRootCount, in.bases.data(), kBaseCount, 104);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(message_of(r), "cudaMallocAsync(&d_ptr, n * sizeof(T), cudaStreamPerThread)@193 failed: out of memory");
    std::free(r.message);
    EXPECT_TRUE(Access::slots(fresh).empty());
    EXPECT_FALSE(fresh.initialised());
  }
}

TEST_F(GpuContextInit, ArgumentErrorsAnswerWithoutTouchingTheDevice) {
  struct Case {
    uint64_t gpu, n_roots, n_bases;
    int32_t code;
  };
  const Case cases[] = {
      {device_count(), 8192, 16384, 101},
      {~uint64_t{0}, 8192, 16384, 101},
      {0, 8191, 16384, 1},
      {0, 8192, 16383, 1},
      {0, 0, 0, 1},
      {device_count(), 8191, 16383, 101},  // the index is checked first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.gpu << " " << c.n_roots << " " << c.n_bases);
    ASSERT_TRUE(cuda_cpu::inject_failure("cudaSetDevice", 1, cudaErrorUnknown));
    ASSERT_TRUE(cuda_cpu::inject_failure("cudaMalloc", 1, cudaErrorUnknown));
    GpuResult r{-1, nullptr};
    ctx.init(&r, c.gpu, 1, 1, in.roots.data(), c.n_roots, in.bases.data(), c.n_bases, 104);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.message, nullptr);
    EXPECT_EQ(cuda_cpu::pending_injected_failures(), 2u);  // no device call was made
    cuda_cpu::clear_injected_failures();
    EXPECT_EQ(precompute_record().calls, 0);
    EXPECT_TRUE(Access::slots(ctx).empty());
    EXPECT_EQ(Access::table(ctx), nullptr);
  }
  // A bad index does not record a device; bad sizes come before recording too.
  EXPECT_FALSE(Access::gpu(ctx).has_value());
  EXPECT_EQ(live_allocations_of_context(), 0u);
}

// Every CUDA call of init, made to fail in turn, ends it with its own code and text; what was
// built stays owned, the slot under construction is taken apart and no slot is queued.
TEST_F(GpuContextInit, EachFailingCallEndsInitWithItsText) {
  struct Case {
    const char* function;
    int k;
    cudaError_t error;
    const char* text;
    std::size_t slots_left;
    bool table_made;
  };
  const Case cases[] = {
      {"cudaSetDevice", 1, cudaErrorInvalidDevice, "cudaSetDevice(cuda_id)@100 failed: invalid device ordinal", 0,
       false},
      {"cudaMalloc", 1, cudaErrorMemoryAllocation, "cudaMalloc(&d_ptr, n * sizeof(T))@218 failed: out of memory", 0,
       false},
      {"cudaStreamCreateWithFlags", 1, cudaErrorUnknown,
       "cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking)@20 failed: unknown error", 0, true},
      {"cudaMallocAsync", 1, cudaErrorMemoryAllocation,
       "cudaMallocAsync(&d_ptr, n * sizeof(T), cudaStreamPerThread)@193 failed: out of memory", 0, true},
      {"cudaStreamSynchronize", 1, cudaErrorIllegalAddress,
       "cudaStreamSynchronize(cudaStreamPerThread)@194 failed: an illegal memory access was encountered", 0, true},
      {"cudaMallocHost", 1, cudaErrorMemoryAllocation,
       "cudaMallocHost(&h_ptr, n * sizeof(T))@243 failed: out of memory", 0, true},
      {"cudaStreamCreateWithFlags", 2, cudaErrorInvalidValue,
       "cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking)@20 failed: invalid argument", 1, true},
      {"cudaMallocHost", 2, cudaErrorMemoryAllocation,
       "cudaMallocHost(&h_ptr, n * sizeof(T))@243 failed: out of memory", 1, true},
      {"cudaMalloc", 2, cudaErrorMemoryAllocation, "cudaMalloc(&d_ptr, n * sizeof(T))@218 failed: out of memory", 2,
       true},
      {"cudaMemcpy", 1, cudaErrorInvalidValue,
       "cudaMemcpy(*(d_mem_fft_roots.get()), fft_roots, dedirur_const_8192*sizeof(fr_t), cudaMemcpyHostToDevice)@144 "
       "failed: invalid argument",
       2, true},
      {"cudaMalloc", 3, cudaErrorLaunchFailure,
       "cudaMalloc(&d_ptr, n * sizeof(T))@218 failed: unspecified launch failure", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.function << " #" << c.k);
    const std::size_t before = cuda_cpu::live_device_allocation_count();
    {
      GpuContext fresh;
      Access::set_precompute(fresh, &recording_precompute);
      ASSERT_TRUE(cuda_cpu::inject_failure(c.function, c.k, c.error));
      GpuResult r{-1, nullptr};
      fresh.init(&r, 0, 2, 1, in.roots.data(), kFftRootCount, in.bases.data(), kBaseCount, 104);
      EXPECT_EQ(cuda_cpu::pending_injected_failures(), 0u);
      cuda_cpu::clear_injected_failures();
      EXPECT_EQ(r.code, c.error);
      EXPECT_EQ(message_of(r), c.text);
      std::free(r.message);
      EXPECT_FALSE(fresh.initialised());
      EXPECT_EQ(Access::gpu(fresh), 0u);
      EXPECT_EQ(Access::slots(fresh).size(), c.slots_left);
      EXPECT_TRUE(Access::free_slots(fresh).empty());
      EXPECT_EQ(Access::table(fresh) != nullptr, c.table_made);
      EXPECT_EQ(cuda_cpu::live_device_allocation_count() - before, Access::owned_device_allocations(fresh));
    }
    EXPECT_EQ(cuda_cpu::live_device_allocation_count(), before);  // the context released the rest
  }
}

TEST_F(GpuContextInit, IgnoresAFailureToSetTheDeviceFlags) {
  ASSERT_TRUE(cuda_cpu::inject_failure("cudaSetDeviceFlags", 1, cudaErrorUnknown));
  GpuResult r = init(1, 1);
  EXPECT_EQ(r.code, 0) << message_of(r);
  EXPECT_EQ(cuda_cpu::pending_injected_failures(), 0u);
}

TEST_F(GpuContextInit, DeviceTooSmallForTheTableFailsWithOutOfMemory) {
  test::ScopedLayerEnvironment small{{"ZURO_CUDA_CPU_TOTAL_MEMORY", "3221225471"}};
  GpuResult r = init(1, 1);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(message_of(r), "cudaMalloc(&d_ptr, n * sizeof(T))@218 failed: out of memory");
  std::free(r.message);
  EXPECT_EQ(precompute_record().calls, 0);
  EXPECT_TRUE(Access::free_slots(ctx).empty());
}

// A second init after a successful one is refused: queueing the slots again would hand one
// slot to two batches.
TEST_F(GpuContextInit, SecondInitIsRefusedAndQueuesNothingTwice) {
  GpuResult r = init(2, 1);
  ASSERT_EQ(r.code, 0) << message_of(r);
  const auto queued = Access::free_slots(ctx);
  const std::size_t live = cuda_cpu::live_device_allocation_count();
  r = init(3, 1);
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(message_of(r), "gpu_init has already completed");
  std::free(r.message);
  EXPECT_EQ(Access::free_slots(ctx), queued);
  EXPECT_EQ(Access::slots(ctx).size(), 2u);
  EXPECT_EQ(cuda_cpu::live_device_allocation_count(), live);
  EXPECT_EQ(precompute_record().calls, 1);
}

// After a failed init a new one may succeed; it queues only the slots it built itself.
TEST_F(GpuContextInit, InitAfterAFailedOneQueuesOnlyItsOwnSlots) {
  ASSERT_TRUE(cuda_cpu::inject_failure("cudaMallocHost", 2, cudaErrorMemoryAllocation));
  GpuResult r = init(2, 1);
  ASSERT_EQ(r.code, 2);
  std::free(r.message);
  ASSERT_EQ(Access::slots(ctx).size(), 1u);
  GpuSlot* leftover = Access::slots(ctx)[0].get();

  r = init(2, 5);
  ASSERT_EQ(r.code, 0) << message_of(r);
  const auto& slots = Access::slots(ctx);
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0].get(), leftover);
  EXPECT_EQ(Access::free_slots(ctx), (std::deque<GpuSlot*>{slots[1].get(), slots[2].get()}));
  EXPECT_EQ(slots[1]->batch, 5u);
  // The replaced tables were released: one table, roots, epoch and three scratches remain.
  EXPECT_EQ(live_allocations_of_context(), 6u);
}

// Slots left unqueued by a failed init are no slots to wait for: after a successful init
// with parallel = 0 a batch answers at once.
TEST_F(GpuContextInit, LeftoverSlotsOfAFailedInitAreNoSlotsForABatch) {
  ASSERT_TRUE(cuda_cpu::inject_failure("cudaMallocHost", 2, cudaErrorMemoryAllocation));
  GpuResult r = init(2, 1);
  ASSERT_EQ(r.code, 2);
  std::free(r.message);
  ASSERT_EQ(Access::slots(ctx).size(), 1u);
  r = init(0, 1);
  ASSERT_EQ(r.code, 0) << message_of(r);
  EXPECT_EQ(ctx.slot_count(), 0u);
  const std::array<uint8_t, 32> seed{};
  std::array<uint8_t, 144> point{};
  r = GpuResult{};
  ctx.run_batch(&r, 0, 1, point.data(), seed.data());
  EXPECT_EQ(r.code, cudaErrorInitializationError);
  EXPECT_EQ(message_of(r), "gpu_prove_batch: no GPU slot, gpu_init has not completed with a slot");
  std::free(r.message);
}

TEST_F(GpuContextInit, DestroyReleasesEverythingAndEmptiesTheQueue) {
  GpuResult r = init(2, 1);
  ASSERT_EQ(r.code, 0) << message_of(r);
  destroy_gpu_context(ctx);
  EXPECT_EQ(live_allocations_of_context(), 0u);
  EXPECT_TRUE(Access::slots(ctx).empty());
  EXPECT_TRUE(Access::free_slots(ctx).empty());
  EXPECT_FALSE(ctx.initialised());
  destroy_gpu_context(ctx);  // a second teardown finds nothing to release
}

// Releasing at exit must not fail when the runtime refuses every release.
TEST_F(GpuContextInit, DestroyIgnoresFailingReleases) {
  GpuResult r = init(1, 1);
  ASSERT_EQ(r.code, 0) << message_of(r);
  // What the failing releases leave behind, given back once the point is made: the table
  // alone is 3 GiB of the emulated device, which later tests of the process need.
  ASSERT_EQ(Access::slots(ctx).size(), 1u);
  const GpuSlot& slot = *Access::slots(ctx)[0];
  void* const device_memory[] = {Access::table(ctx)->get(), Access::fft_roots(ctx)->get(), Access::epoch(ctx)->get(),
                                 slot.d_scratch.get()};
  void* const pinned = slot.h_scratch.get();
  const cudaStream_t stream = slot.stream->get();
  for (const char* f : {"cudaStreamSynchronize", "cudaFreeHost", "cudaFreeAsync", "cudaStreamDestroy", "cudaFree"})
    for (int k = 1; k <= 3; ++k) ASSERT_TRUE(cuda_cpu::inject_failure(f, k, cudaErrorCudartUnloading));
  destroy_gpu_context(ctx);
  EXPECT_TRUE(Access::slots(ctx).empty());
  EXPECT_EQ(Access::table(ctx), nullptr);

  cuda_cpu::clear_injected_failures();
  for (void* memory : device_memory) EXPECT_EQ(cudaFree(memory), cudaSuccess);
  EXPECT_EQ(cudaFreeHost(pinned), cudaSuccess);
  EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
  EXPECT_EQ(cuda_cpu::live_device_allocation_count(), baseline);
}

class GpuContextEpoch : public GpuContextInit {};

TEST_F(GpuContextEpoch, WrongCountAnswersWithoutACudaCall) {
  std::vector<fr_t> evaluations(16384);
  for (bool initialised : {false, true}) {
    if (initialised) {
      GpuResult r = init(1, 1);
      ASSERT_EQ(r.code, 0) << message_of(r);
    }
    for (uint64_t len : {uint64_t{16383}, uint64_t{16385}, uint64_t{0}}) {
      ASSERT_TRUE(cuda_cpu::inject_failure("cudaSetDevice", 1, cudaErrorUnknown));
      ASSERT_TRUE(cuda_cpu::inject_failure("cudaMemcpy", 1, cudaErrorUnknown));
      GpuResult r{-1, nullptr};
      ctx.update_epoch(&r, evaluations.data(), len);
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.message, nullptr);
      EXPECT_EQ(cuda_cpu::pending_injected_failures(), 2u);
      cuda_cpu::clear_injected_failures();
    }
  }
}

// Before a completed init there is no device to select and no buffer to fill.
TEST_F(GpuContextEpoch, BeforeACompletedInitAnswersInitializationError) {
  std::vector<fr_t> evaluations(16384);
  for (bool after_failed_init : {false, true}) {
    if (after_failed_init) {
      ASSERT_TRUE(cuda_cpu::inject_failure("cudaMemcpy", 1, cudaErrorInvalidValue));
      GpuResult r = init(1, 1);
      ASSERT_EQ(r.code, 1);
      std::free(r.message);
      EXPECT_EQ(Access::epoch(ctx), nullptr);
    }
    ASSERT_TRUE(cuda_cpu::inject_failure("cudaSetDevice", 1, cudaErrorUnknown));
    GpuResult r{-1, nullptr};
    ctx.update_epoch(&r, evaluations.data(), 16384);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(message_of(r), "gpu_init has not completed");
    std::free(r.message);
    EXPECT_EQ(cuda_cpu::pending_injected_failures(), 1u);
    cuda_cpu::clear_injected_failures();
  }
}

TEST_F(GpuContextEpoch, CopiesTheEvaluationsAndReportsFailingCalls) {
  GpuResult r = init(1, 1);
  ASSERT_EQ(r.code, 0) << message_of(r);
  std::vector<fr_t> evaluations(16384);
  for (std::size_t i = 0; i < evaluations.size(); ++i) std::memset(&evaluations[i], static_cast<int>(i % 251), 32);
  ctx.update_epoch(&r, evaluations.data(), 16384);
  ASSERT_EQ(r.code, 0) << message_of(r);
  EXPECT_EQ(r.message, nullptr);
  std::vector<fr_t> back(16384);
  ASSERT_EQ(cudaMemcpy(back.data(), Access::epoch(ctx)->get(), 16384 * 32, cudaMemcpyDeviceToHost), cudaSuccess);
  EXPECT_EQ(std::memcmp(back.data(), evaluations.data(), 16384 * 32), 0);

  struct Case {
    const char* function;
    cudaError_t error;
    const char* text;
  };
  const Case cases[] = {
      {"cudaSetDevice", cudaErrorInvalidDevice, "cudaSetDevice(cuda_id)@100 failed: invalid device ordinal"},
      {"cudaMemcpy", cudaErrorIllegalAddress,
       "cudaMemcpy(*(d_mem_msm_epoch.get()), epoch_evaluations, epoch_evaluations_len*sizeof(fr_t), "
       "cudaMemcpyHostToDevice)@171 failed: an illegal memory access was encountered"},
  };
  for (const Case& c : cases) {
    // New bytes, so that the copy is due (the same bytes again are not copied, see below).
    std::memset(&evaluations[0], c.error, 32);
    ASSERT_TRUE(cuda_cpu::inject_failure(c.function, 1, c.error));
    ctx.update_epoch(&r, evaluations.data(), 16384);
    EXPECT_EQ(r.code, c.error);
    EXPECT_EQ(message_of(r), c.text);
    std::free(r.message);
  }
}

// Every job of an epoch uploads the same evaluations while batches may be reading them: bytes
// the buffer already holds are not copied again; anything else is, also the old bytes after a
// failed copy (which leaves the buffer's contents unknown).
TEST_F(GpuContextEpoch, CopiesOnlyBytesTheBufferDoesNotHold) {
  GpuResult r = init(1, 1);
  ASSERT_EQ(r.code, 0) << message_of(r);
  std::vector<fr_t> a(16384), b(16384);
  std::memset(a.data(), 0x11, 16384 * 32);
  std::memset(b.data(), 0x22, 16384 * 32);
  const auto upload = [&](const std::vector<fr_t>& e) {
    GpuResult result{-1, nullptr};
    ctx.update_epoch(&result, e.data(), 16384);
    const int32_t code = result.code;
    std::free(result.message);
    return code;
  };
  ASSERT_EQ(upload(a), 0);
  // A pending copy failure shows whether a copy is attempted.
  ASSERT_TRUE(cuda_cpu::inject_failure("cudaMemcpy", 1, cudaErrorUnknown));
  EXPECT_EQ(upload(a), 0);
  EXPECT_EQ(cuda_cpu::pending_injected_failures(), 1u);
  EXPECT_EQ(upload(b), cudaErrorUnknown);
  ASSERT_TRUE(cuda_cpu::inject_failure("cudaMemcpy", 1, cudaErrorUnknown));
  EXPECT_EQ(upload(a), cudaErrorUnknown);  // the buffer's bytes are unknown after the failure
  EXPECT_EQ(upload(b), 0);
  EXPECT_EQ(upload(b), 0);
  std::vector<fr_t> back(16384);
  ASSERT_EQ(cudaMemcpy(back.data(), Access::epoch(ctx)->get(), 16384 * 32, cudaMemcpyDeviceToHost), cudaSuccess);
  EXPECT_EQ(std::memcmp(back.data(), b.data(), 16384 * 32), 0);
  // The device still gets selected for a skipped copy: its failure is still reported.
  ASSERT_TRUE(cuda_cpu::inject_failure("cudaSetDevice", 1, cudaErrorInvalidDevice));
  EXPECT_EQ(upload(b), cudaErrorInvalidDevice);
  cuda_cpu::clear_injected_failures();
}

}  // namespace
}  // namespace zuro::gpu
