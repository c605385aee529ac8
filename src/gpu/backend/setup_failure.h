// The text of the last failed gpu_init, kept for the listing's set-up status: the prover
// reports the failure only as a code to its caller, and the miner wants to show the reason.
#pragma once

#include <string>

#include "gpu/backend/gpu_result.h"

namespace zuro::gpu {

// Keeps the answer's text (its message, or the runtime's text for the code) when the code is
// not 0, and forgets the last one when it is.
void note_setup_result(const GpuResult& result);

// The text kept by the last failed gpu_init; empty when the last one succeeded or none ran.
std::string last_setup_failure();

}  // namespace zuro::gpu
