// Pending injected failures: per runtime function, a countdown of calls and the error to
// answer when it reaches zero.
#include "gpu/cpu_runtime/failure_injection.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "gpu/cpu_runtime/call_outcome.h"
#include "gpu/cpu_runtime/device_configuration.h"
#include "gpu/cpu_runtime/layer_control.h"

namespace zuro::cuda_cpu {
namespace {

// Every layer function that answers a cudaError_t, by the name a caller writes.
constexpr std::string_view kFunctions[] = {
    "cudaGetLastError",
    "cudaPeekAtLastError",
    "cudaGetDeviceCount",
    "cudaGetDeviceProperties",
    "cudaDriverGetVersion",
    "cudaRuntimeGetVersion",
    "cudaSetDevice",
    "cudaGetDevice",
    "cudaSetDeviceFlags",
    "cudaDeviceSynchronize",
    "cudaMemGetInfo",
    "cudaMalloc",
    "cudaFree",
    "cudaMallocAsync",
    "cudaFreeAsync",
    "cudaHostAlloc",
    "cudaMallocHost",
    "cudaFreeHost",
    "cudaStreamCreate",
    "cudaStreamCreateWithFlags",
    "cudaStreamDestroy",
    "cudaStreamSynchronize",
    "cudaMemcpy",
    "cudaMemcpyAsync",
    "cudaMemcpy2DAsync",
    "cudaMemset",
    "cudaMemsetAsync",
    "cudaLaunchKernel",
    "cudaOccupancyMaxPotentialBlockSize",
};

bool is_layer_function(std::string_view name) {
  return std::find(std::begin(kFunctions), std::end(kFunctions), name) != std::end(kFunctions);
}

struct Injection {
  std::string function;
  int calls_left;  // this many more calls of `function`, the last one answering `error`
  cudaError_t error;
};

struct Injections {
  std::mutex mutex;
  std::vector<Injection> pending;  // in the order injected
  std::atomic<std::size_t> count{0};
};

Injections& injections() {
  // Never destroyed: exit handlers registered before the layer's first use still release
  // memory and streams through it after the other static objects are gone.
  alignas(Injections) static unsigned char storage[sizeof(Injections)];
  static Injections* const i = new (storage) Injections;
  return *i;
}

bool valid(std::string_view function, int k, int error) { return is_layer_function(function) && k >= 1 && error != 0; }

bool parse_int(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

cudaError_t take_injected_failure(const char* function) {
  device_configuration();  // the first call reads the injections of the environment
  Injections& in = injections();
  if (in.count.load(std::memory_order_acquire) == 0) return cudaSuccess;
  std::lock_guard lock(in.mutex);
  cudaError_t fired = cudaSuccess;
  for (auto it = in.pending.begin(); it != in.pending.end();) {
    if (it->function != function) {
      ++it;
      continue;
    }
    // Two injections landing on one call: the earlier one fires, the later waits one more call.
    if (it->calls_left > 1 || fired != cudaSuccess) {
      it->calls_left = std::max(it->calls_left - 1, 1);
      ++it;
      continue;
    }
    fired = it->error;
    it = in.pending.erase(it);
  }
  in.count.store(in.pending.size(), std::memory_order_release);
  return fired;
}

void replace_injected_failures(std::string_view spec) {
  std::vector<Injection> parsed;
  while (!spec.empty()) {
    const std::size_t comma = spec.find(',');
    const std::string_view entry = spec.substr(0, comma);
    spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
    const std::size_t c1 = entry.find(':');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : entry.find(':', c1 + 1);
    if (c2 == std::string_view::npos) continue;
    const std::string_view name = entry.substr(0, c1);
    int k = 0;
    int error = 0;
    if (!parse_int(entry.substr(c1 + 1, c2 - c1 - 1), k) || !parse_int(entry.substr(c2 + 1), error)) continue;
    if (!valid(name, k, error)) continue;
    parsed.push_back(Injection{std::string(name), k, static_cast<cudaError_t>(error)});
  }
  Injections& in = injections();
  std::lock_guard lock(in.mutex);
  in.pending = std::move(parsed);
  in.count.store(in.pending.size(), std::memory_order_release);
}

bool inject_failure(const char* function, int k, cudaError_t error) {
  if (function == nullptr || !valid(function, k, error)) return false;
  device_configuration();  // so that a first read of the environment cannot replace this one
  Injections& in = injections();
  std::lock_guard lock(in.mutex);
  in.pending.push_back(Injection{function, k, error});
  in.count.store(in.pending.size(), std::memory_order_release);
  return true;
}

void clear_injected_failures() { replace_injected_failures({}); }

std::size_t pending_injected_failures() {
  Injections& in = injections();
  std::lock_guard lock(in.mutex);
  return in.pending.size();
}

}  // namespace zuro::cuda_cpu
