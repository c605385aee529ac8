// The prover interface as the worker calls it: the C functions of the prover's header behind
// one table, so that tests can run the worker's threads against a scripted prover.
#pragma once

#include "puzzle/capi/zuro_prover.h"

namespace zuro::host {

struct ProverCalls {
  decltype(&::capi_version) capi_version;
  decltype(&::create_context) create_context;
  decltype(&::create_thread_pools) create_thread_pools;
  decltype(&::create_verifier) create_verifier;
  decltype(&::init_context) init_context;
  decltype(&::create_prove_context) create_prove_context;
  decltype(&::describe_prove_context_failure) describe_prove_context_failure;
  decltype(&::run_proving) run_proving;
  decltype(&::stop_proving) stop_proving;
  decltype(&::destroy_prove_context) destroy_prove_context;
  decltype(&::prove_nonce) prove_nonce;
  decltype(&::verify_solution) verify_solution;
  decltype(&::hash_count) hash_count;
};

// The prover this program is linked with.
const ProverCalls& prover_interface();

}  // namespace zuro::host
