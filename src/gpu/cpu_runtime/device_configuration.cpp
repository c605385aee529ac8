// Reading the emulated devices' configuration from the environment. Values that do not parse
// or are out of range keep the default, so a typo never stops the program.
#include "gpu/cpu_runtime/device_configuration.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>

#include "base/cpu_count.h"
#include "gpu/cpu_runtime/failure_injection.h"
#include "gpu/cpu_runtime/host_pages.h"
#include "gpu/cpu_runtime/layer_control.h"

namespace zuro::cuda_cpu {
namespace {

constexpr char kDefaultName[] = "Zuro CPU layer";
constexpr char kUuidPrefix[12] = {'z', 'u', 'r', 'o', '-', 'c', 'p', 'u', '-', 'd', 'e', 'v'};

// The whole of `text` as a decimal number in [lo, hi].
template <class T>
bool parse_in_range(std::string_view text, T lo, T hi, T& out) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) return false;
  out = value;
  return true;
}

template <class T>
void read_number(const char* variable, T lo, T hi, T& field) {
  if (const char* text = std::getenv(variable)) parse_in_range<T>(text, lo, hi, field);
}

void read_compute_capability(int& major, int& minor) {
  const char* text = std::getenv("ZURO_CUDA_CPU_COMPUTE_CAPABILITY");
  if (text == nullptr) return;
  const std::string_view value(text);
  const std::size_t dot = value.find('.');
  if (dot == std::string_view::npos) return;
  int ma = 0;
  int mi = 0;
  if (!parse_in_range(value.substr(0, dot), 1, 99, ma) || !parse_in_range(value.substr(dot + 1), 0, 9, mi)) return;
  major = ma;
  minor = mi;
}

DeviceConfiguration read_configuration() {
  DeviceConfiguration c;
  cudaDeviceProp& p = c.properties;
  std::strncpy(p.name, kDefaultName, sizeof(p.name) - 1);
  if (const char* name = std::getenv("ZURO_CUDA_CPU_DEVICE_NAME"); name != nullptr && name[0] != '\0') {
    std::memset(p.name, 0, sizeof(p.name));
    std::strncpy(p.name, name, sizeof(p.name) - 1);
  }
  std::memcpy(p.uuid.bytes, kUuidPrefix, sizeof(kUuidPrefix));

  std::size_t total = physical_memory_bytes();
  if (total == 0) total = std::size_t{16} << 30;
  read_number<std::size_t>("ZURO_CUDA_CPU_TOTAL_MEMORY", 1, std::size_t{1} << 48, total);
  p.totalGlobalMem = total;

  p.major = 7;
  p.minor = 5;
  read_compute_capability(p.major, p.minor);
  p.multiProcessorCount = static_cast<int>(logical_cpu_count());
  read_number("ZURO_CUDA_CPU_MULTIPROCESSORS", 1, 65536, p.multiProcessorCount);
  read_number("ZURO_CUDA_CPU_DEVICE_COUNT", 0, 64, c.device_count);
  read_number("ZURO_CUDA_CPU_DRIVER_VERSION", 1, 999999, c.driver_version);

  p.sharedMemPerBlock = kSharedMemoryPerBlock;
  p.sharedMemPerBlockOptin = kSharedMemoryPerBlock;
  p.sharedMemPerMultiprocessor = 65536;
  p.regsPerBlock = 65536;
  p.regsPerMultiprocessor = 65536;
  p.warpSize = 32;
  p.memPitch = 2147483647;
  p.maxThreadsPerBlock = kMaxThreadsPerBlock;
  p.maxThreadsDim[0] = kMaxThreadsPerBlock;
  p.maxThreadsDim[1] = kMaxThreadsPerBlock;
  p.maxThreadsDim[2] = kMaxBlockDimZ;
  p.maxGridSize[0] = kMaxGridDimX;
  p.maxGridSize[1] = kMaxGridDimYZ;
  p.maxGridSize[2] = kMaxGridDimYZ;
  p.clockRate = 1000000;
  p.totalConstMem = 65536;
  p.concurrentKernels = 1;
  p.asyncEngineCount = 2;
  p.unifiedAddressing = 1;
  p.managedMemory = 0;
  p.l2CacheSize = 4 << 20;
  p.maxThreadsPerMultiProcessor = kMaxThreadsPerMultiprocessor;
  p.maxBlocksPerMultiProcessor = 32;
  return c;
}

struct ConfigurationCell {
  std::mutex mutex;
  std::shared_ptr<const DeviceConfiguration> current;
};

ConfigurationCell& cell() {
  // Never destroyed: exit handlers registered before the layer's first use still release
  // memory and streams through it after the other static objects are gone.
  alignas(ConfigurationCell) static unsigned char storage[sizeof(ConfigurationCell)];
  static ConfigurationCell* const c = new (storage) ConfigurationCell;
  return *c;
}

// Reads the environment into the cell; the caller holds the cell's mutex.
void load(ConfigurationCell& c) {
  c.current = std::make_shared<const DeviceConfiguration>(read_configuration());
  const char* failures = std::getenv("ZURO_CUDA_CPU_FAIL");
  replace_injected_failures(failures != nullptr ? failures : "");
}

}  // namespace

std::shared_ptr<const DeviceConfiguration> device_configuration() {
  ConfigurationCell& c = cell();
  std::lock_guard lock(c.mutex);
  if (!c.current) load(c);
  return c.current;
}

cudaDeviceProp device_properties(const DeviceConfiguration& configuration, int ordinal) {
  cudaDeviceProp p = configuration.properties;
  const auto n = static_cast<std::uint32_t>(ordinal);
  for (int i = 0; i < 4; ++i) p.uuid.bytes[12 + i] = static_cast<char>(n >> (24 - 8 * i));
  p.pciBusID = ordinal + 1;
  return p;
}

void reload_device_configuration() {
  ConfigurationCell& c = cell();
  std::lock_guard lock(c.mutex);
  load(c);
}

}  // namespace zuro::cuda_cpu
