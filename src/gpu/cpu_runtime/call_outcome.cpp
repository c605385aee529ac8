// The calling thread's last error, as cudaGetLastError and cudaPeekAtLastError report it.
#include "gpu/cpu_runtime/call_outcome.h"

namespace zuro::cuda_cpu {
namespace {

thread_local cudaError_t last_error = cudaSuccess;

}  // namespace

cudaError_t note_result(cudaError_t result) {
  if (result != cudaSuccess) last_error = result;
  return result;
}

}  // namespace zuro::cuda_cpu

// These two report the last error rather than make one: their own answer is not kept.
cudaError_t cudaGetLastError() {
  if (const cudaError_t injected = zuro::cuda_cpu::take_injected_failure("cudaGetLastError")) return injected;
  const cudaError_t e = zuro::cuda_cpu::last_error;
  zuro::cuda_cpu::last_error = cudaSuccess;
  return e;
}

cudaError_t cudaPeekAtLastError() {
  if (const cudaError_t injected = zuro::cuda_cpu::take_injected_failure("cudaPeekAtLastError")) return injected;
  return zuro::cuda_cpu::last_error;
}
