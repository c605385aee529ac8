// The entry points on the process-wide context. In this process no gpu_init ever succeeds;
// what needs a fresh process (a context that cannot be created, the exit-time teardown of an
// initialised one) runs in a death-test child.
#include "gpu/backend/gpu_entry_points.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gpu/backend/child_checks.h"
#include "gpu/backend/context_setup_test_access.h"
#include "gpu/backend/gpu_context_holder.h"
#include "gpu/cpu_runtime/layer_control.h"
#include "gpu/cpu_runtime/layer_environment.h"
#include "gpu/glue/gpu_result_text.h"

namespace zuro::gpu {
namespace {

std::string message_of(const GpuResult& r) { return r.message != nullptr ? r.message : "<null>"; }

struct Inputs {
  std::vector<fr_t> roots = std::vector<fr_t>(8192);
  std::vector<uint8_t> bases = std::vector<uint8_t>(16384 * 104);
  std::vector<fr_t> evaluations = std::vector<fr_t>(16384);
};

class EntryPoints : public ::testing::Test {
 protected:
  void SetUp() override { device_count(); }
  void TearDown() override { cuda_cpu::clear_injected_failures(); }
  Inputs in;
};

TEST_F(EntryPoints, ArgumentErrorsAnswerWithoutMessageOrDeviceCall) {
  struct Case {
    uint64_t gpu, n_roots, n_bases;
    int32_t code;
  };
  const Case cases[] = {{device_count(), 8192, 16384, 101},
                        {0, 8191, 16384, 1},
                        {0, 8192, 16383, 1},
                        {device_count() + 5, 8191, 16383, 101}};
  for (const Case& c : cases) {
    ASSERT_TRUE(cuda_cpu::inject_failure("cudaSetDevice", 1, cudaErrorUnknown));
    ASSERT_TRUE(cuda_cpu::inject_failure("cudaMalloc", 1, cudaErrorUnknown));
    GpuResult r{-1, nullptr};
    EXPECT_EQ(gpu_init(&r, c.gpu, 1, 1, in.roots.data(), c.n_roots, in.bases.data(), c.n_bases, 104), &r);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.message, nullptr);
    EXPECT_EQ(cuda_cpu::pending_injected_failures(), 2u);
    cuda_cpu::clear_injected_failures();
  }
}

TEST_F(EntryPoints, EpochUploadChecksTheCountFirstThenThatInitCompleted) {
  ASSERT_TRUE(cuda_cpu::inject_failure("cudaSetDevice", 1, cudaErrorUnknown));
  ASSERT_TRUE(cuda_cpu::inject_failure("cudaMemcpy", 1, cudaErrorUnknown));
  GpuResult r{-1, nullptr};
  EXPECT_EQ(gpu_update_epoch(&r, in.evaluations.data(), 16383), &r);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.message, nullptr);
  EXPECT_EQ(gpu_update_epoch(&r, in.evaluations.data(), 16384), &r);
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(message_of(r), "gpu_init has not completed");
  drop_gpu_result(r);
  EXPECT_EQ(cuda_cpu::pending_injected_failures(), 2u);
}

TEST_F(EntryPoints, DeviceTooSmallForTheTable) {
  test::ScopedLayerEnvironment small{{"ZURO_CUDA_CPU_TOTAL_MEMORY", "3000000000"}};
  GpuResult r{-1, nullptr};
  gpu_init(&r, 0, 1, 1, in.roots.data(), 8192, in.bases.data(), 16384, 104);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(message_of(r), "cudaMalloc(&d_ptr, n * sizeof(T))@218 failed: out of memory");
  drop_gpu_result(r);
  EXPECT_EQ(r.message, nullptr);
}

// Creation failure is never retried, so the process is a fresh child.
TEST(EntryPointsInOwnProcess, ContextThatCannotBeCreatedAnswersOutOfMemoryNowAndLater) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(([&] {
                ChildChecks check;
                Inputs in;
                fail_gpu_context_creation_for_testing();
                for (int round = 0; round < 2; ++round) {
                  GpuResult r{-1, nullptr};
                  gpu_init(&r, 0, 1, 1, in.roots.data(), 8192, in.bases.data(), 16384, 104);
                  check.equal(r.code, 2, "gpu_init code");
                  check.equal(r.message, nullptr, "gpu_init message");
                  check.text(display_gpu_result(r).c_str(), "out of memory", "display");
                  r = {-1, nullptr};
                  gpu_update_epoch(&r, in.evaluations.data(), 16384);
                  check.equal(r.code, 2, "gpu_update_epoch code");
                  check.equal(r.message, nullptr, "gpu_update_epoch message");
                }
                check.equal(gpu_context_holder().failed, true, "failed flag");
                check.equal(gpu_context_holder().ctx, nullptr, "no context");
                check.exit();
              }()),
              ::testing::ExitedWithCode(0), "");
}

// An initialised context (with a stand-in for the table's precomputation) and the device list
// are torn down at exit without failing, also when the runtime refuses every release.
TEST(EntryPointsInOwnProcess, ExitTearsDownAnInitialisedContext) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (bool refuse_releases : {false, true}) {
    EXPECT_EXIT(([&] {
                  ChildChecks check;
                  Inputs in;
                  ::setenv("ZURO_CUDA_CPU_TOTAL_MEMORY", "1099511627776", 1);
                  cuda_cpu::reload_device_configuration();
                  check.equal(gpu_context_holder().ok(), true, "context");
                  ContextSetupTestAccess::set_precompute(*gpu_context_holder().ctx, &recording_precompute);
                  GpuResult r{-1, nullptr};
                  gpu_init(&r, 0, 2, 1, in.roots.data(), 8192, in.bases.data(), 16384, 104);
                  check.equal(r.code, 0, "gpu_init");
                  gpu_update_epoch(&r, in.evaluations.data(), 16384);
                  check.equal(r.code, 0, "gpu_update_epoch");
                  if (refuse_releases) {
                    for (const char* f :
                         {"cudaStreamSynchronize", "cudaFreeHost", "cudaFreeAsync", "cudaStreamDestroy", "cudaFree"})
                      for (int k = 1; k <= 4; ++k) cuda_cpu::inject_failure(f, k, cudaErrorCudartUnloading);
                  }
                  check.exit();
                }()),
                ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace zuro::gpu
