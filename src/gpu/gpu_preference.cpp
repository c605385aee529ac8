// On laptops with an integrated and a discrete GPU, the driver looks for this exported data
// symbol in the program: a value of 1 asks it to give the program the discrete GPU, where the
// miner's kernels must run. Nothing in the program reads it; it has to stay exported (C name,
// default visibility) for the driver to find it, which the link options of the backend's
// targets see to (src/gpu/CMakeLists.txt).
#include "gpu/gpu_preference.h"

#if defined(__GNUC__)
#define ZURO_EXPORTED_DATA __attribute__((visibility("default")))
#else
#define ZURO_EXPORTED_DATA
#endif

extern "C" {
ZURO_EXPORTED_DATA int32_t NvOptimusEnablementCuda = 1;
}
