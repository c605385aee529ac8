// Failures injected into chosen runtime calls, so that every failure path of the backend can
// be tested: "the k-th call of this function from now answers that error".
#pragma once

#include <string_view>

namespace zuro::cuda_cpu {

// Replaces every pending injection with those listed in `spec`, written as
// "name:k:error[,name:k:error...]" (the ZURO_CUDA_CPU_FAIL form); malformed entries, unknown
// names, k < 1 and error 0 are skipped.
void replace_injected_failures(std::string_view spec);

}  // namespace zuro::cuda_cpu
