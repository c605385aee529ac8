// Test helper: runs a test under chosen ZURO_CUDA_CPU_* variables. The constructor unsets them
// all, sets the given ones and reloads the layer's configuration; the destructor puts the
// environment back as it was and reloads again (which also drops pending injected failures).
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gpu/cpu_runtime/layer_control.h"

namespace zuro::test {

class ScopedLayerEnvironment {
 public:
  ScopedLayerEnvironment(std::initializer_list<std::pair<const char*, const char*>> values = {}) {
    for (const char* name : kVariables) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
      ::unsetenv(name);
    }
    for (const auto& [name, value] : values) ::setenv(name, value, 1);
    cuda_cpu::reload_device_configuration();
  }
  ~ScopedLayerEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    cuda_cpu::reload_device_configuration();
  }
  ScopedLayerEnvironment(const ScopedLayerEnvironment&) = delete;
  ScopedLayerEnvironment& operator=(const ScopedLayerEnvironment&) = delete;

 private:
  static constexpr const char* kVariables[] = {
      "ZURO_CUDA_CPU_DEVICE_COUNT", "ZURO_CUDA_CPU_DEVICE_NAME",     "ZURO_CUDA_CPU_COMPUTE_CAPABILITY",
      "ZURO_CUDA_CPU_TOTAL_MEMORY", "ZURO_CUDA_CPU_MULTIPROCESSORS", "ZURO_CUDA_CPU_DRIVER_VERSION",
      "ZURO_CUDA_CPU_FAIL",
  };
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace zuro::test
