// The answer of every GPU entry point: 0 or a CUDA runtime error number, and for a failed CUDA
// call a copy of its failure text on the C heap, which the receiver releases with `free`.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct GpuResult {
  int32_t code;
  char* message;
} GpuResult;

#ifdef __cplusplus
}
#endif
