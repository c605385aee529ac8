// Runs a kernel of the CPU build over a grid, as a launch on a stream would once the runtime
// has checked the configuration: the arguments are copied, then every block runs.
#pragma once

#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

#include "gpu/cpu_runtime/kernel_registry.h"

namespace zuro::testing {

template <class... Params, class... Args>
void launch_on_cpu(void (*kernel)(Params...), dim3 grid, dim3 block, Args&&... args) {
  static_assert(sizeof...(Params) == sizeof...(Args), "one argument per kernel parameter");
  const cuda_cpu::KernelEntry* entry = cuda_cpu::find_kernel(reinterpret_cast<const void*>(kernel));
  if (entry == nullptr) throw std::logic_error("kernel not registered with the CPU layer");
  std::tuple<std::remove_cv_t<std::remove_reference_t<Params>>...> values(std::forward<Args>(args)...);
  std::apply(
      [&](auto&... value) {
        void* pointers[] = {static_cast<void*>(&value)...};
        cuda_cpu::run_grid(*entry, grid, block, pointers, 0);
      },
      values);
}

}  // namespace zuro::testing
