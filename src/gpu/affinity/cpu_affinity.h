// Pinning to a regular set of CPUs: `count` CPUs from `start`, `step` apart, all below 64.
// C linkage: the host calls these through a C interface. Both answer 0 when the mask is in
// force, 1 for arguments that give no such mask (start < 0, step < 1, count < 1, or a CPU
// above 63; nothing is changed) and -1 when the mask names a CPU the process may not use (one
// the machine does not have, or outside the CPUs it was started on, e.g. by taskset) or the
// system refuses it; the old mask stays.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Every thread of the process; threads it starts afterwards inherit the mask.
int32_t set_current_process_affinity(int32_t start, int32_t step, int32_t count);

// The calling thread only.
int32_t set_current_thread_affinity(int32_t start, int32_t step, int32_t count);

#ifdef __cplusplus
}
#endif
