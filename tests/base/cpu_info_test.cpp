// Processor vendor and core counts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "base/cpu_count.h"
#include "base/cpu_vendor.h"

namespace zuro {
namespace {

static_assert(static_cast<uint8_t>(CpuVendor::AMD) == 0 && static_cast<uint8_t>(CpuVendor::Intel) == 1 &&
              static_cast<uint8_t>(CpuVendor::Unknown) == 2 && sizeof(CpuVendor) == 1);

std::array<uint8_t, 12> text_of(const char* s) {
  std::array<uint8_t, 12> t{};
  for (std::size_t i = 0; i < 12; ++i) t[i] = static_cast<uint8_t>(s[i]);
  return t;
}

TEST(CpuVendor, TextMapping) {
  struct Case {
    std::array<uint8_t, 12> text;
    CpuVendor expected;
  };
  const Case cases[] = {
      {text_of("AuthenticAMD"), CpuVendor::AMD},
      {text_of("GenuineIntel"), CpuVendor::Intel},
      {text_of("HygonGenuine"), CpuVendor::Unknown},
      {text_of("CentaurHauls"), CpuVendor::Unknown},
      {text_of("genuineintel"), CpuVendor::Unknown},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, CpuVendor::Unknown},
      // Not UTF-8: a lone continuation byte and a truncated two-byte sequence.
      {{'G', 'e', 'n', 'u', 'i', 'n', 'e', 'I', 'n', 't', 'e', 0x80}, CpuVendor::Unknown},
      {{0xC3, 'u', 't', 'h', 'e', 'n', 't', 'i', 'c', 'A', 'M', 'D'}, CpuVendor::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(cpu_vendor_from_text(c.text), c.expected);
}

// The kernel reports the same CPUID vendor text in /proc/cpuinfo.
TEST(CpuVendor, AgreesWithKernelReport) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  std::string vendor;
  while (std::getline(in, line)) {
    if (line.rfind("vendor_id", 0) == 0) {
      vendor = line.substr(line.find(':') + 2);
      break;
    }
  }
  if (vendor.size() != 12) GTEST_SKIP() << "no x86 vendor text in /proc/cpuinfo";
  EXPECT_EQ(cpu_vendor(), cpu_vendor_from_text(text_of(vendor.c_str())));
}

class SysfsTopology : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("zuro_topology_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void add_cpu(const std::string& name, int package, int core) {
    const auto dir = root_ / name / "topology";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "physical_package_id") << package << "\n";
    std::ofstream(dir / "core_id") << core << "\n";
  }

  std::filesystem::path root_;
};

TEST_F(SysfsTopology, CountsDistinctPackageCorePairs) {
  add_cpu("cpu0", 0, 0);
  add_cpu("cpu1", 0, 1);
  add_cpu("cpu2", 0, 0);  // hyper-thread sibling of cpu0
  add_cpu("cpu3", 1, 0);  // same core id on another package is another core
  add_cpu("cpu11", 1, 1);
  std::filesystem::create_directories(root_ / "cpu4");  // offline: no topology
  add_cpu("cpufreq", 7, 7);                             // not a processor entry
  add_cpu("cpu", 8, 8);
  EXPECT_EQ(count_cores_in_sysfs(root_.string()), 4u);
}

TEST_F(SysfsTopology, NothingToCount) {
  EXPECT_EQ(count_cores_in_sysfs(root_.string()), 0u);
  EXPECT_EQ(count_cores_in_sysfs((root_ / "missing").string()), 0u);
}

// Cross-check against the (physical id, core id) pairs that /proc/cpuinfo lists.
TEST(CpuCount, MachineCounts) {
  const std::size_t logical = logical_cpu_count();
  const std::size_t physical = physical_core_count();
  EXPECT_GE(logical, 1u);
  EXPECT_GE(physical, 1u);
  EXPECT_LE(logical, std::max<std::size_t>(std::thread::hardware_concurrency(), 1));

  std::ifstream in("/proc/cpuinfo");
  std::set<std::pair<std::string, std::string>> cores;
  std::string line, package;
  while (std::getline(in, line)) {
    auto value = [&] { return line.substr(line.find(':') + 1); };
    if (line.rfind("physical id", 0) == 0) package = value();
    if (line.rfind("core id", 0) == 0) cores.emplace(package, value());
  }
  if (cores.empty()) GTEST_SKIP() << "no core ids in /proc/cpuinfo";
  EXPECT_EQ(count_cores_in_sysfs("/sys/devices/system/cpu"), cores.size());
  EXPECT_EQ(physical, cores.size());
}

}  // namespace
}  // namespace zuro
