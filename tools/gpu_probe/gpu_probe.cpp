// Lists the CUDA devices that the runtime reports and runs one kernel on each, checking its
// result. One source for both builds: against our CPU layer it shows the emulated device; built
// by nvcc (gpu_probe_cuda) it exercises the real runtime and driver, which on a machine without
// a GPU answers that there is no device: the backend then lists nothing and gpu_init answers
// "invalid device ordinal". Exits 0 when every device found passes (or, without a device, the
// backend answers as it should), 1 otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gpu/backend/gpu_entry_points.h"
#include "gpu/cuda_api.h"
#include "gpu/kernels/scalar_kernels.h"
#include "gpu/listing/gpu_listing.h"

namespace {

// R mod r: the Montgomery form of one in the scalar field.
constexpr uint32_t kFrOne[8] = {0xfffffff3, 0x7d1c7fff, 0x6ffffff2, 0x7257f50f,
                                0x512c0fee, 0x16d81575, 0x2bbb9a9d, 0x0d4bda32};
#ifndef __CUDACC__
static_assert(kFrOne[0] == device::BLS12_377_rone[0] && kFrOne[7] == device::BLS12_377_rone[7]);
#endif

constexpr std::size_t kEpochSize = 16384;

bool report(cudaError_t err, const char* what) {
  if (err == cudaSuccess) return true;
  std::printf("  %s failed: %s (%d)\n", what, cudaGetErrorString(err), static_cast<int>(err));
  return false;
}

// Products with Montgomery one leave the canonical value: one·one = 1 and zero·one = 0.
bool check_kernel_on(int device) {
  if (!report(cudaSetDevice(device), "cudaSetDevice")) return false;
  std::vector<fr_t> a(3), b(kEpochSize);
  for (fr_t& x : b) std::memcpy(x.val, kFrOne, sizeof kFrOne);
  std::memcpy(a[0].val, kFrOne, sizeof kFrOne);
  std::memset(a[1].val, 0, sizeof a[1].val);
  std::memcpy(a[2].val, kFrOne, sizeof kFrOne);

  fr_t* d_a = nullptr;
  fr_t* d_b = nullptr;
  bool ok = report(cudaMalloc(&d_a, a.size() * sizeof(fr_t)), "cudaMalloc") &&
            report(cudaMalloc(&d_b, b.size() * sizeof(fr_t)), "cudaMalloc") &&
            report(cudaMemcpy(d_a, a.data(), a.size() * sizeof(fr_t), cudaMemcpyHostToDevice), "cudaMemcpy") &&
            report(cudaMemcpy(d_b, b.data(), b.size() * sizeof(fr_t), cudaMemcpyHostToDevice), "cudaMemcpy");
  if (ok) {
    uint64_t count = a.size();
    void* args[] = {&d_a, &d_b, &count};
    ok = report(cudaLaunchKernel(reinterpret_cast<const void*>(&fr_mul_assign), dim3(1), dim3(256), args, 0,
                                 cudaStreamPerThread),
                "cudaLaunchKernel") &&
         report(cudaStreamSynchronize(cudaStreamPerThread), "cudaStreamSynchronize") &&
         report(cudaMemcpy(a.data(), d_a, a.size() * sizeof(fr_t), cudaMemcpyDeviceToHost), "cudaMemcpy");
  }
  cudaFree(d_a);
  cudaFree(d_b);
  if (!ok) return false;

  const uint32_t expected[3] = {1, 0, 1};
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t limb = 0; limb < 8; ++limb)
      if (a[i].val[limb] != (limb == 0 ? expected[i] : 0)) {
        std::printf("  fr_mul_assign gave a wrong value at element %zu\n", i);
        return false;
      }
  std::printf("  fr_mul_assign: ok\n");
  return true;
}

}  // namespace

int main() {
  int count = 0;
  const cudaError_t err = cudaGetDeviceCount(&count);
  char listing[4096];
  const int32_t listed = list_gpus(listing, sizeof listing);
  if (err != cudaSuccess || count == 0) {
    std::printf("no CUDA device: %s\n", cudaGetErrorString(err));
    GpuResult r{};
    gpu_init(&r, 0, 1, 1, nullptr, 8192, nullptr, 16384, 104);
    std::printf("listing: %d characters; gpu_init: %d\n", listed, r.code);
    std::free(r.message);
    return listed == 0 && r.code == cudaErrorInvalidDevice ? 0 : 1;
  }
  std::printf("%s", listing);
  bool all_ok = true;
  for (int device = 0; device < count; ++device) {
    cudaDeviceProp props;
    if (!report(cudaGetDeviceProperties(&props, device), "cudaGetDeviceProperties")) {
      all_ok = false;
      continue;
    }
    std::printf("device %d: %s, compute capability %d.%d, %zu bytes, %d multiprocessors\n", device, props.name,
                props.major, props.minor, static_cast<std::size_t>(props.totalGlobalMem), props.multiProcessorCount);
    all_ok = check_kernel_on(device) && all_ok;
  }
  return all_ok ? 0 : 1;
}
