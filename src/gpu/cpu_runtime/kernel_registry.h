// Kernels compiled for the CPU layer register themselves here under their function address,
// the same address the launching code passes to `cudaLaunchKernel`. A registered kernel knows
// how to unpack the launch's argument array and run one block.
//
// Two shapes: a per-thread kernel is the body of one device thread, called once for every
// thread of a block; a per-block kernel (phase style, the only shape allowed to use
// `__syncthreads`) loops over the block's threads itself between its barriers and is called
// once per block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "gpu/cpu_runtime/device_language.h"

namespace zuro::cuda_cpu {

enum class KernelShape { per_thread, per_block };

struct KernelEntry {
  const void* address = nullptr;
  const char* name = "";
  KernelShape shape = KernelShape::per_thread;
  // Runs part of the block whose coordinates are already in the calling thread's context:
  // threads first_thread to end_thread - 1 of it, numbered x fastest, then y, then z. A
  // per-block kernel always runs whole (it is called once, with the whole range).
  void (*run_block)(void** args, unsigned first_thread, unsigned end_thread) = nullptr;
};

// Adds a kernel; registering one address twice keeps the first entry.
void register_kernel(const KernelEntry& entry);

// The kernel registered under `address`, or null.
const KernelEntry* find_kernel(const void* address);

// Runs every block of the grid, blocks in parallel on the calling thread's pool (the
// thread-pool facade), each block with its own `shared_bytes` of dynamic shared memory. The
// threads of a per-thread kernel are independent, so a grid of few blocks is also split
// within its blocks to keep the pool busy.
// The configuration is not checked here: the runtime layer validates it before calling.
void run_grid(const KernelEntry& kernel, dim3 grid, dim3 block, void** args, std::size_t shared_bytes);

namespace detail {

template <class Fn>
struct KernelSignature;

template <class... A>
struct KernelSignature<void (*)(A...)> {
  using Args = std::tuple<std::remove_cv_t<std::remove_reference_t<A>>...>;
};

template <auto Kernel, class Args, std::size_t... I>
Args unpack_args(void** args, std::index_sequence<I...>) {
  return Args{*static_cast<std::tuple_element_t<I, Args>*>(args[I])...};
}

template <auto Kernel, KernelShape Shape>
void run_block(void** args, unsigned first_thread, unsigned end_thread) {
  using Args = typename KernelSignature<decltype(Kernel)>::Args;
  const Args values = unpack_args<Kernel, Args>(args, std::make_index_sequence<std::tuple_size_v<Args>>{});
  if constexpr (Shape == KernelShape::per_block) {
    threadIdx = {0, 0, 0};
    std::apply(Kernel, values);
  } else {
    const dim3 block = blockDim;
    for (unsigned t = first_thread; t < end_thread; ++t) {
      threadIdx = {t % block.x, t / block.x % block.y, t / (block.x * block.y)};
      std::apply(Kernel, values);
    }
  }
}

template <auto Kernel, KernelShape Shape>
bool register_kernel_at_start(const char* name) {
  register_kernel(KernelEntry{reinterpret_cast<const void*>(Kernel), name, Shape, &run_block<Kernel, Shape>});
  return true;
}

}  // namespace detail
}  // namespace zuro::cuda_cpu

// Placed after a kernel's definition in its source file (CPU build only).
#define ZURO_CPU_KERNEL(kernel, shape)                                     \
  [[maybe_unused]] static const bool zuro_cpu_kernel_registered_##kernel = \
      ::zuro::cuda_cpu::detail::register_kernel_at_start<&kernel, ::zuro::cuda_cpu::KernelShape::shape>(#kernel)
