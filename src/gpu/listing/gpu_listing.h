// One line of text per CUDA device, for the host's start-up log. C linkage: the host calls
// these through a C interface. Both write NUL-terminated text and never past `length` bytes;
// they return the length the full text would have (which may exceed `length`), 0 on failure.
// A null buffer or a length <= 0 gets nothing written and 0.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Every device from 0, one line each ending in "\n", until the buffer is full or a device's
// properties cannot be read. No device (or no driver) gives "" and 0.
int32_t list_gpus(char* out, int32_t length);

// "id=..., uuid=..., name=..., arch=..., version=..., size=...[, driver=CUDA x.y]" for one
// device, without a line end.
int32_t format_gpu_info(int32_t device, char* out, int32_t length);

#ifdef __cplusplus
}
#endif
