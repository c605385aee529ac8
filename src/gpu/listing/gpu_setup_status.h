// Why the GPU cannot be used, in the runtime's words, for the miner's log. C linkage like the
// listing. Both write NUL-terminated text, never past `length` bytes, and return the length the
// full text would have (0 and "" when there is nothing to say); a null buffer or a length <= 0
// gets nothing written and 0.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The runtime's text when it cannot count the devices ("no CUDA-capable device is detected",
// "CUDA driver version is insufficient for CUDA runtime version", ...), "no CUDA device" when
// it counts none; "" when there is a device.
int32_t describe_missing_gpu(char* out, int32_t length);

// Why the last GPU set-up (gpu_init) failed: the text of describe_missing_gpu when no device
// can be used, else the failure text of the set-up ("cudaMalloc(...)@218 failed: out of
// memory", ...); "" when the last set-up succeeded or none was tried.
int32_t describe_gpu_setup_failure(char* out, int32_t length);

#ifdef __cplusplus
}
#endif
