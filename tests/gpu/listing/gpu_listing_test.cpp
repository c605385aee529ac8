#include "gpu/listing/gpu_listing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gpu/cpu_runtime/layer_control.h"
#include "gpu/cpu_runtime/layer_environment.h"

namespace {

using zuro::test::ScopedLayerEnvironment;

// Room for 64 lines of the longest name, and a fill byte to see what was written.
constexpr int32_t kRoomy = 64 * 512;
constexpr char kFill = '#';

struct Listing {
  std::string text;
  int32_t count;
};

Listing list_all(int32_t length = kRoomy) {
  std::vector<char> out(static_cast<std::size_t>(length) + 1, kFill);
  const int32_t count = list_gpus(out.data(), length);
  EXPECT_NE(std::memchr(out.data(), '\0', static_cast<std::size_t>(length)), nullptr) << "no NUL in the buffer";
  EXPECT_EQ(out[static_cast<std::size_t>(length)], kFill) << "written past the buffer";
  return {std::string(out.data()), count};
}

// The emulated device's line as the layer describes it: uuid "zuro-cpu-dev" and the ordinal,
// 2048 threads and warps of 32 per multiprocessor.
std::string device_line(int id, const std::string& name, const std::string& arch_and_size, const std::string& driver) {
  char uuid_tail[9];
  std::snprintf(uuid_tail, sizeof uuid_tail, "%08x", static_cast<unsigned>(id));
  return "id=" + std::to_string(id) + ", uuid=7a75726f-2d63-7075-2d64-6576" + uuid_tail + ", name=" + name +
         ", arch=" + arch_and_size + ", driver=CUDA " + driver;
}

TEST(GpuListing, OneDeviceGivesOneLineWithEveryField) {
  ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_COUNT", "1"},
                              {"ZURO_CUDA_CPU_DEVICE_NAME", "Bench Card 9"},
                              {"ZURO_CUDA_CPU_COMPUTE_CAPABILITY", "8.6"},
                              {"ZURO_CUDA_CPU_MULTIPROCESSORS", "46"},
                              {"ZURO_CUDA_CPU_DRIVER_VERSION", "11070"}});
  const std::string expected =
      "id=0, uuid=7a75726f-2d63-7075-2d64-657600000000, name=Bench Card 9, arch=Turing, version=8.6, "
      "size=cuda:64 p:46 t:2048 ws:32, driver=CUDA 11.7\n";
  const Listing listing = list_all();
  EXPECT_EQ(listing.text, expected);
  EXPECT_EQ(listing.count, static_cast<int32_t>(expected.size()));
}

TEST(GpuListing, ArchitectureAndCoresFollowTheComputeCapability) {
  struct Case {
    const char* capability;
    const char* arch;
    int cores;
  };
  const Case cases[] = {
      {"3.0", "Kepler", 192},
      {"3.2", "Kepler", 192},
      {"3.5", "Kepler", 192},
      {"3.7", "Kepler", 192},
      {"5.0", "Maxwell", 128},
      {"5.2", "Maxwell", 128},
      {"5.3", "Maxwell", 128},
      {"6.0", "Pascal", 64},
      {"6.1", "Pascal", 128},
      {"6.2", "Pascal", 128},
      {"7.0", "Volta", 64},
      {"7.2", "Xavier", 64},
      {"7.5", "Turing", 64},
      // Not in the table: all read as the last row.
      {"8.6", "Turing", 64},
      {"8.0", "Turing", 64},
      {"8.9", "Turing", 64},
      {"9.0", "Turing", 64},
      {"3.1", "Turing", 64},
      {"6.3", "Turing", 64},
      {"1.0", "Turing", 64},
      {"2.1", "Turing", 64},
      {"12.0", "Turing", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capability);
    ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_COMPUTE_CAPABILITY", c.capability},
                                {"ZURO_CUDA_CPU_MULTIPROCESSORS", "8"},
                                {"ZURO_CUDA_CPU_DRIVER_VERSION", "12020"}});
    const std::string expected = device_line(0, "Zuro CPU layer",
                                             std::string(c.arch) + ", version=" + c.capability +
                                                 ", size=cuda:" + std::to_string(c.cores) + " p:8 t:2048 ws:32",
                                             "12.2") +
                                 "\n";
    EXPECT_EQ(list_all().text, expected);
  }
}

TEST(GpuListing, DriverVersionPrintsAsMajorDotMinor) {
  struct Case {
    const char* version;
    const char* text;
  };
  const Case cases[] = {{"11070", "CUDA 11.7"}, {"12020", "CUDA 12.2"}, {"10010", "CUDA 10.1"}, {"9020", "CUDA 9.2"},
                        {"12095", "CUDA 12.9"}, {"13000", "CUDA 13.0"}, {"999", "CUDA 0.99"},   {"5", "CUDA 0.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DRIVER_VERSION", c.version}});
    const std::string text = list_all().text;
    const std::string tail = std::string(", driver=") + c.text + "\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  }
}

TEST(GpuListing, UnreadableDriverVersionLeavesTheDriverPartOut) {
  ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_COUNT", "2"},
                              {"ZURO_CUDA_CPU_COMPUTE_CAPABILITY", "7.5"},
                              {"ZURO_CUDA_CPU_MULTIPROCESSORS", "4"}});
  ASSERT_TRUE(zuro::cuda_cpu::inject_failure("cudaDriverGetVersion", 1, cudaErrorInsufficientDriver));
  const Listing listing = list_all();
  // The version is read for each line: only the first one lost it.
  const std::string expected =
      "id=0, uuid=7a75726f-2d63-7075-2d64-657600000000, name=Zuro CPU layer, arch=Turing, version=7.5, "
      "size=cuda:64 p:4 t:2048 ws:32\n" +
      device_line(1, "Zuro CPU layer", "Turing, version=7.5, size=cuda:64 p:4 t:2048 ws:32", "12.2") + "\n";
  EXPECT_EQ(listing.text, expected);
  EXPECT_EQ(listing.count, static_cast<int32_t>(expected.size()));
}

TEST(GpuListing, SeveralDevicesGiveOneLineEach) {
  const std::string name(255, 'n');  // the longest name the runtime holds
  ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_COUNT", "3"},
                              {"ZURO_CUDA_CPU_DEVICE_NAME", name.c_str()},
                              {"ZURO_CUDA_CPU_COMPUTE_CAPABILITY", "6.1"},
                              {"ZURO_CUDA_CPU_MULTIPROCESSORS", "20"},
                              {"ZURO_CUDA_CPU_DRIVER_VERSION", "11070"}});
  std::string expected;
  for (int id = 0; id < 3; ++id)
    expected += device_line(id, name, "Pascal, version=6.1, size=cuda:128 p:20 t:2048 ws:32", "11.7") + "\n";
  const Listing listing = list_all();
  EXPECT_EQ(listing.text, expected);
  EXPECT_EQ(listing.count, static_cast<int32_t>(expected.size()));
}

TEST(GpuListing, NoDeviceOrNoDriverGivesEmptyText) {
  {
    ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_COUNT", "0"}});
    const Listing listing = list_all();
    EXPECT_EQ(listing.text, "");
    EXPECT_EQ(listing.count, 0);
  }
  {
    ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_COUNT", "2"}});
    ASSERT_TRUE(zuro::cuda_cpu::inject_failure("cudaGetDeviceCount", 1, cudaErrorInsufficientDriver));
    const Listing listing = list_all();
    EXPECT_EQ(listing.text, "");
    EXPECT_EQ(listing.count, 0);
  }
}

TEST(GpuListing, UnreadableDeviceEndsTheListingAfterTheLinesBefore) {
  ScopedLayerEnvironment env({{"ZURO_CUDA_CPU_DEVICE_COUNT", "3"}, {"ZURO_CUDA_CPU_MULTIPROCESSORS", "2"}});
  ASSERT_TRUE(zuro::cuda_cpu::inject_failure("cudaGetDeviceProperties", 2, cudaErrorUnknown));
  const std::string expected =
      device_line(0, "Zuro CPU layer", "Turing, version=7.5, size=cuda:64 p:2 t:2048 ws:32", "12.2") + "\n";
  const Listing listing = list_all();
  EXPECT_EQ(listing.text, expected);
  EXPECT_EQ(listing.count, static_cast<int32_t>(expected.size()));
}

// Two devices with lines of L characters each: "line0\nline1\n".
class ShortBuffer : public ::testing::Test {
 protected:
  ShortBuffer()
      : env_({{"ZURO_CUDA_CPU_DEVICE_COUNT", "2"},
              {"ZURO_CUDA_CPU_MULTIPROCESSORS", "2"},
              {"ZURO_CUDA_CPU_DRIVER_VERSION", "12020"}}) {}
  const std::string line0_ =
      device_line(0, "Zuro CPU layer", "Turing, version=7.5, size=cuda:64 p:2 t:2048 ws:32", "12.2");
  const std::string line1_ =
      device_line(1, "Zuro CPU layer", "Turing, version=7.5, size=cuda:64 p:2 t:2048 ws:32", "12.2");
  const std::string full_ = line0_ + "\n" + line1_ + "\n";

 private:
  ScopedLayerEnvironment env_;
};

TEST_F(ShortBuffer, FirstLineIsCutAndTheCountIsThatOfTheWholeLine) {
  const int32_t l = static_cast<int32_t>(line0_.size());
  struct Case {
    int32_t length;
    std::string text;
    int32_t count;
  };
  const Case cases[] = {
      {1, "", l},
      {20, line0_.substr(0, 19), l},
      {l, line0_.substr(0, static_cast<std::size_t>(l) - 1), l},
      // The line fits, its line end does not: the count still takes the line end.
      {l + 1, line0_, l + 1},
      // Room for the line end only: the second device's line is cut to nothing but counted.
      {l + 2, line0_ + "\n", 2 * l + 1},
      {2 * l + 1, line0_ + "\n" + line1_.substr(0, static_cast<std::size_t>(l) - 1), 2 * l + 1},
      {2 * l + 2, line0_ + "\n" + line1_, 2 * l + 2},
      {2 * l + 3, full_, 2 * l + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const Listing listing = list_all(c.length);
    EXPECT_EQ(listing.text, c.text);
    EXPECT_EQ(listing.count, c.count);
  }
}

TEST_F(ShortBuffer, EveryLengthHoldsThePrefixThatFits) {
  for (int32_t length = 1; length <= static_cast<int32_t>(full_.size()) + 2; ++length) {
    SCOPED_TRACE(length);
    const Listing listing = list_all(length);  // checks the bytes past the buffer
    EXPECT_EQ(listing.text, full_.substr(0, static_cast<std::size_t>(length) - 1));
    EXPECT_GE(listing.count, static_cast<int32_t>(listing.text.size()));
  }
}

TEST_F(ShortBuffer, NoBufferGetsNothingWritten) {
  char out[4] = {kFill, kFill, kFill, kFill};
  EXPECT_EQ(list_gpus(out, 0), 0);
  EXPECT_EQ(list_gpus(out, -5), 0);
  EXPECT_EQ(list_gpus(nullptr, 100), 0);
  EXPECT_EQ(format_gpu_info(0, out, 0), 0);
  EXPECT_EQ(format_gpu_info(0, out, -1), 0);
  EXPECT_EQ(format_gpu_info(0, nullptr, 100), 0);
  for (const char c : out) EXPECT_EQ(c, kFill);
}

TEST_F(ShortBuffer, OneDeviceLineHasNoLineEnd) {
  std::vector<char> out(512, kFill);
  EXPECT_EQ(format_gpu_info(1, out.data(), static_cast<int32_t>(out.size())), static_cast<int32_t>(line1_.size()));
  EXPECT_EQ(std::string(out.data()), line1_);

  std::fill(out.begin(), out.end(), kFill);
  EXPECT_EQ(format_gpu_info(1, out.data(), 10), static_cast<int32_t>(line1_.size()));
  EXPECT_EQ(std::string(out.data()), line1_.substr(0, 9));
  EXPECT_EQ(out[10], kFill);
}

TEST_F(ShortBuffer, DeviceBeyondTheListGivesEmptyText) {
  for (const int32_t device : {2, 64, -1}) {
    SCOPED_TRACE(device);
    std::vector<char> out(64, kFill);
    EXPECT_EQ(format_gpu_info(device, out.data(), static_cast<int32_t>(out.size())), 0);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(out[1], kFill);
  }
}

}  // namespace
