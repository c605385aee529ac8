// GpuContext::run_batch on the CPU layer: commitments against the CPU prover's computation,
// the slot queue, and the answer of every failing step.
#include "gpu/backend/batch_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "gpu/backend/pipeline_test_support.h"
#include "gpu/cpu_runtime/layer_control.h"

namespace zuro::testing {
namespace {

struct BatchAnswer {
  int32_t code = -1;
  bool has_message = false;
  std::string message;
  std::vector<uint8_t> points;
};

// One run_batch of `seeds` into out_points pre-filled with `poison`.
BatchAnswer run_batch(GpuContext& ctx, const std::vector<Seed>& seeds, uint8_t poison = 0xa5) {
  BatchAnswer answer;
  answer.points.assign(kProjectiveBytes * seeds.size(), poison);
  const std::vector<uint8_t> bytes = seed_bytes(seeds);
  GpuResult result{-1, nullptr};
  EXPECT_EQ(ctx.run_batch(&result, 7, seeds.size(), answer.points.data(), bytes.data()), &result);
  answer.code = result.code;
  if (result.message != nullptr) {
    answer.has_message = true;
    answer.message = result.message;
    std::free(result.message);
  }
  return answer;
}

void expect_success(const BatchAnswer& answer, const std::vector<Seed>& seeds) {
  EXPECT_EQ(answer.code, 0) << answer.message;
  EXPECT_FALSE(answer.has_message) << answer.message;
  expect_commitments(answer.points, seeds);
}

// Every slot is queued exactly once.
void expect_all_slots_queued(GpuContext& ctx) {
  const std::deque<gpu::GpuSlot*> queue = GpuContextTestAccess::free_slots(ctx);
  std::vector<gpu::GpuSlot*> queued(queue.begin(), queue.end());
  std::vector<gpu::GpuSlot*> slots = GpuContextTestAccess::slots(ctx);
  std::sort(queued.begin(), queued.end());
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(queued, slots);
}

class BatchPipeline : public ::testing::Test {
 protected:
  void TearDown() override { cuda_cpu::clear_injected_failures(); }
};

TEST_F(BatchPipeline, CommitmentsEqualTheCpuProverCommitments) {
  TestRng rng = test_rng();
  auto ctx = make_context({3});
  for (std::size_t n : {1, 3}) {
    SCOPED_TRACE(n);
    const std::vector<Seed> seeds = random_seeds(n, rng);
    expect_success(run_batch(*ctx, seeds), seeds);
    expect_all_slots_queued(*ctx);
  }
}

// The same seed gives the same point whatever the batch size, the position in the batch and
// the slot; slots are served first in, first out.
TEST_F(BatchPipeline, PointsDoNotDependOnCountPositionOrSlot) {
  TestRng rng = test_rng();
  const std::vector<Seed> s = random_seeds(4, rng);
  auto ctx = make_context({4, 4});
  const std::vector<gpu::GpuSlot*> slots = GpuContextTestAccess::slots(*ctx);
  const std::vector<std::vector<Seed>> batches = {{s[0], s[1], s[2], s[3]}, {s[3], s[1]}, {s[2]}, {s[1], s[0], s[3]}};
  for (std::size_t b = 0; b < batches.size(); ++b) {
    SCOPED_TRACE(b);
    ASSERT_EQ(GpuContextTestAccess::free_slots(*ctx).front(), slots[b % 2]);
    expect_success(run_batch(*ctx, batches[b]), batches[b]);
    EXPECT_EQ(GpuContextTestAccess::free_slots(*ctx).back(), slots[b % 2]);
  }
}

TEST_F(BatchPipeline, EqualSeedsGiveEqualPoints) {
  TestRng rng = test_rng();
  const std::vector<Seed> s = random_seeds(2, rng);
  auto ctx = make_context({4});
  const std::vector<Seed> seeds = {s[0], s[1], s[0], s[0]};
  const BatchAnswer answer = run_batch(*ctx, seeds);
  expect_success(answer, seeds);
  for (std::size_t p : {2, 3})
    EXPECT_TRUE(std::equal(answer.points.begin(), answer.points.begin() + kProjectiveBytes,
                           answer.points.begin() + kProjectiveBytes * p));
}

// Under the zero epoch every scalar is zero: the commitment is the point at infinity, the
// all-zero point, whatever out_points held before. Under the sparse epoch the result does not
// depend on it either.
TEST_F(BatchPipeline, FoldStartsFromAFreshPointAtInfinity) {
  TestRng rng = test_rng();
  const std::vector<Seed> seeds = random_seeds(2, rng);
  auto zero = make_context({2}, /*zero_epoch=*/true);
  for (uint8_t poison : {0x00, 0xff, 0x5a}) {
    const BatchAnswer answer = run_batch(*zero, seeds, poison);
    ASSERT_EQ(answer.code, 0) << answer.message;
    EXPECT_TRUE(std::all_of(answer.points.begin(), answer.points.end(), [](uint8_t b) { return b == 0; }))
        << "poison " << int{poison};
  }
  auto sparse = make_context({2});
  const BatchAnswer clean = run_batch(*sparse, seeds, 0x00);
  const BatchAnswer poisoned = run_batch(*sparse, seeds, 0xff);
  expect_success(clean, seeds);
  EXPECT_EQ(clean.points, poisoned.points);
}

// A batch larger than the slots is served in pieces of the slot's size, with the points a
// slot large enough gives in one piece; the layer refuses any copy outside the buffers, so
// the success also shows nothing was written past them.
TEST_F(BatchPipeline, BatchLargerThanTheSlotRunsInPieces) {
  TestRng rng = test_rng();
  const std::vector<Seed> seeds = random_seeds(5, rng);
  auto small = make_context({2});
  const BatchAnswer pieces = run_batch(*small, seeds);
  expect_success(pieces, seeds);
  expect_all_slots_queued(*small);
  auto large = make_context({5});
  EXPECT_EQ(run_batch(*large, seeds).points, pieces.points);
}

TEST_F(BatchPipeline, SlotsForNoNonceRefuseABatch) {
  TestRng rng = test_rng();
  auto ctx = make_context({0});
  const BatchAnswer answer = run_batch(*ctx, random_seeds(3, rng));
  EXPECT_EQ(answer.code, 1);
  EXPECT_EQ(answer.message, "gpu_prove_batch: batch of 3 nonces, but the slots hold none");
  expect_all_slots_queued(*ctx);
}

// Without a completed gpu_init no slot will ever be queued: the batch answers at once.
TEST_F(BatchPipeline, NoSlotToWaitForAnswersAtOnce) {
  TestRng rng = test_rng();
  const std::vector<Seed> seeds = random_seeds(1, rng);
  const std::string text = "gpu_prove_batch: no GPU slot, gpu_init has not completed with a slot";

  GpuContext empty;  // never initialised
  BatchAnswer answer = run_batch(empty, seeds);
  EXPECT_EQ(answer.code, 3);
  EXPECT_EQ(answer.message, text);

  auto no_slots = make_context({});  // initialised with parallel = 0
  answer = run_batch(*no_slots, seeds);
  EXPECT_EQ(answer.code, 3);
  EXPECT_EQ(answer.message, text);

  // An initialisation that failed after building its slots left them unqueued.
  auto failed = make_context({1});
  GpuContextTestAccess::undo_initialisation(*failed);
  answer = run_batch(*failed, seeds);
  EXPECT_EQ(answer.code, 3);
  EXPECT_EQ(answer.message, text);
}

TEST_F(BatchPipeline, EmptyBatchFailsAtTheFirstLaunchAndReturnsTheSlot) {
  TestRng rng = test_rng();
  auto ctx = make_context({1});
  const BatchAnswer answer = run_batch(*ctx, {});
  EXPECT_EQ(answer.code, 9);
  EXPECT_EQ(answer.message,
            "cudaLaunchKernel((const void*)f, gridDim, blockDim, va_args, shared_sz, stream)@62 failed: invalid "
            "configuration argument");
  expect_all_slots_queued(*ctx);
  const std::vector<Seed> seeds = random_seeds(1, rng);
  expect_success(run_batch(*ctx, seeds), seeds);
}

struct FailureCase {
  const char* function;
  int k;
  cudaError_t error;
  const char* text;
};

constexpr const char* kLaunch = "cudaLaunchKernel((const void*)f, gridDim, blockDim, va_args, shared_sz, stream)@62";

std::string launch_failure(const char* reason) { return std::string(kLaunch) + " failed: " + reason; }

std::vector<FailureCase> failure_cases() {
  std::vector<FailureCase> cases = {
      {"cudaSetDevice", 1, cudaErrorInvalidDevice, "cudaSetDevice(cuda_id)@100 failed: invalid device ordinal"},
      {"cudaMemcpyAsync", 1, cudaErrorInvalidValue,
       "cudaMemcpyAsync(dst, src, nelems*sizeof(T), cudaMemcpyHostToDevice, stream)@42 failed: invalid argument"},
      {"cudaMemsetAsync", 1, cudaErrorMemoryAllocation,
       "cudaMemsetAsync(d_polynomial, 0, dedirur_const_16384 * sizeof(*d_polynomial) * batch_count, stream)@207 "
       "failed: out of memory"},
      {"cudaOccupancyMaxPotentialBlockSize", 1, cudaErrorInvalidDeviceFunction,
       "cudaOccupancyMaxPotentialBlockSize(&min_grid_size, &block_size, f, 0, (int) loop_count)@8499 failed: invalid "
       "device function"},
      {"cudaMemcpyAsync", 2, cudaErrorIllegalAddress,
       "cudaMemcpyAsync(dst, src, nelems*sizeof(T), cudaMemcpyDeviceToHost, stream)@68 failed: an illegal memory "
       "access was encountered"},
      {"cudaStreamSynchronize", 1, cudaErrorLaunchFailure,
       "cudaStreamSynchronize(stream)@78 failed: unspecified launch failure"},
  };
  // Launches 1 (hashing), 2-15 (transform stages), 16 (bit-reversal), 17 (epoch product),
  // 18 (digits) and 19 (window sums).
  static const std::vector<std::string> launch_texts = {
      launch_failure("unspecified launch failure"), launch_failure("an illegal memory access was encountered"),
      launch_failure("the launch timed out and was terminated"), launch_failure("invalid device function"),
      launch_failure("too many resources requested for launch")};
  for (int k = 1; k <= 19; ++k) {
    const std::size_t kind = k == 1 ? 0 : k <= 15 ? 1 : k <= 17 ? 2 : k == 18 ? 3 : 4;
    const cudaError_t errors[] = {cudaErrorLaunchFailure, cudaErrorIllegalAddress, cudaErrorLaunchTimeout,
                                  cudaErrorInvalidDeviceFunction, cudaErrorLaunchOutOfResources};
    cases.push_back({"cudaLaunchKernel", k, errors[kind], launch_texts[kind].c_str()});
  }
  return cases;
}

// Each failing call answers its code and text, the injected failure is used up, the slot is
// back in the queue and the next batch on it succeeds.
class FailingCall : public BatchPipeline, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingCall, AnswersItsTextAndReturnsTheSlot) {
  const FailureCase& c = GetParam();
  TestRng rng = test_rng();
  const std::vector<Seed> seeds = random_seeds(1, rng);
  auto ctx = make_context({1});
  ASSERT_TRUE(cuda_cpu::inject_failure(c.function, c.k, c.error));
  const BatchAnswer failed = run_batch(*ctx, seeds);
  EXPECT_EQ(failed.code, static_cast<int32_t>(c.error));
  EXPECT_EQ(failed.message, c.text);
  EXPECT_EQ(cuda_cpu::pending_injected_failures(), 0u);
  expect_all_slots_queued(*ctx);
  expect_success(run_batch(*ctx, seeds), seeds);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FailingCall, ::testing::ValuesIn(failure_cases()),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.function) + "_" + std::to_string(info.param.k);
                         });

// When the wait on the failure path fails too, the first failure is the answer.
TEST_F(BatchPipeline, FailingWaitAfterAFailureKeepsTheFirstFailure) {
  TestRng rng = test_rng();
  const std::vector<Seed> seeds = random_seeds(1, rng);
  auto ctx = make_context({1});
  ASSERT_TRUE(cuda_cpu::inject_failure("cudaLaunchKernel", 3, cudaErrorIllegalAddress));
  ASSERT_TRUE(cuda_cpu::inject_failure("cudaStreamSynchronize", 1, cudaErrorLaunchFailure));
  const BatchAnswer failed = run_batch(*ctx, seeds);
  EXPECT_EQ(failed.code, cudaErrorIllegalAddress);
  EXPECT_EQ(failed.message, launch_failure("an illegal memory access was encountered"));
  EXPECT_EQ(cuda_cpu::pending_injected_failures(), 0u);
  expect_all_slots_queued(*ctx);
  expect_success(run_batch(*ctx, seeds), seeds);
}

// More callers than slots: each batch waits for a slot and gets the right points.
TEST_F(BatchPipeline, ConcurrentCallersShareTheSlots) {
  TestRng rng = test_rng();
  constexpr std::size_t kThreads = 4;
  std::vector<std::vector<Seed>> seeds(kThreads);
  for (auto& s : seeds) s = random_seeds(2, rng);
  auto ctx = make_context({2, 2});
  std::vector<BatchAnswer> answers(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { answers[t] = run_batch(*ctx, seeds[t]); });
  for (auto& thread : threads) thread.join();
  for (std::size_t t = 0; t < kThreads; ++t) {
    SCOPED_TRACE(t);
    expect_success(answers[t], seeds[t]);
  }
  expect_all_slots_queued(*ctx);
}

}  // namespace
}  // namespace zuro::testing
