// The exported value that asks a hybrid-graphics driver to run this program's CUDA work on the
// discrete GPU. See gpu_preference.cpp.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern int32_t NvOptimusEnablementCuda;

#ifdef __cplusplus
}
#endif
