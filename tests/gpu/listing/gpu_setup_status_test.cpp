#include "gpu/listing/gpu_setup_status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gpu/backend/gpu_entry_points.h"
#include "gpu/cpu_runtime/layer_environment.h"
#include "gpu/glue/gpu_result_text.h"

namespace {

using zuro::test::ScopedLayerEnvironment;

constexpr char kFill = '#';

// The text a describe function writes into a buffer of the given length, with its count.
struct Described {
  std::string text;
  int32_t count;
};

Described describe(int32_t (*function)(char*, int32_t), int32_t length = 4096) {
  std::vector<char> out(static_cast<std::size_t>(length) + 1, kFill);
  const int32_t count = function(out.data(), length);
  EXPECT_EQ(out[static_cast<std::size_t>(length)], kFill) << "written past the buffer";
  return {std::string(out.data(), strnlen(out.data(), static_cast<std::size_t>(length))), count};
}

// A gpu_init that fails whatever state the process's context is in (a wrong root count, or a
// second init), and the text it answered.
std::string failing_gpu_init() {
  GpuResult result{};
  gpu_init(&result, 0, 1, 1, nullptr, 1, nullptr, 16384, 104);
  EXPECT_NE(result.code, 0);
  const std::string text = zuro::gpu::display_gpu_result(result);
  zuro::gpu::drop_gpu_result(result);
  return text;
}

TEST(GpuSetupStatus, NamesTheMissingDeviceInTheRuntimesWords) {
  struct Case {
    const char* count;
    const char* text;
  };
  for (const Case& c : {Case{"0", "no CUDA-capable device is detected"}, Case{"1", ""}, Case{"3", ""}}) {
    SCOPED_TRACE(c.count);
    ScopedLayerEnvironment environment({{"ZURO_CUDA_CPU_DEVICE_COUNT", c.count}});
    const Described missing = describe(&describe_missing_gpu);
    EXPECT_EQ(missing.text, c.text);
    EXPECT_EQ(missing.count, static_cast<int32_t>(std::strlen(c.text)));
  }
  ScopedLayerEnvironment failing({{"ZURO_CUDA_CPU_FAIL", "cudaGetDeviceCount:1:35"}});
  EXPECT_EQ(describe(&describe_missing_gpu).text, "CUDA driver version is insufficient for CUDA runtime version");
}

TEST(GpuSetupStatus, GivesTheLastFailedSetUpOrWhyThereIsNoDevice) {
  ScopedLayerEnvironment environment;
  const std::string answered = failing_gpu_init();
  ASSERT_FALSE(answered.empty());
  EXPECT_EQ(describe(&describe_gpu_setup_failure).text, answered);
  {
    // Without a device the set-up's own answer would hide the cause.
    ScopedLayerEnvironment no_device({{"ZURO_CUDA_CPU_DEVICE_COUNT", "0"}});
    failing_gpu_init();
    EXPECT_EQ(describe(&describe_gpu_setup_failure).text, "no CUDA-capable device is detected");
  }
}

TEST(GpuSetupStatus, KeepsToTheBuffer) {
  ScopedLayerEnvironment environment({{"ZURO_CUDA_CPU_DEVICE_COUNT", "0"}});
  const std::string full = "no CUDA-capable device is detected";
  const Described cut = describe(&describe_missing_gpu, 10);
  EXPECT_EQ(cut.text, full.substr(0, 9));
  EXPECT_EQ(cut.count, static_cast<int32_t>(full.size()));
  EXPECT_EQ(describe_missing_gpu(nullptr, 10), 0);
  char one = kFill;
  EXPECT_EQ(describe_gpu_setup_failure(&one, 0), 0);
  EXPECT_EQ(one, kFill);
}

}  // namespace
