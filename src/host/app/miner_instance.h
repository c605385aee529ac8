// The process-wide miner, bound to the linked pool library and prover.
#pragma once

#include <cstdint>

#include "host/miner/miner.h"

namespace zuro::host {

// Created on first use and never destroyed: the prover's threads may still be using it when
// the process ends.
Miner& miner_instance();

// The job callback given to the pool library.
void on_job_message(const void* message, uint32_t length);

}  // namespace zuro::host
