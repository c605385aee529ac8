#include "host/worker/prover_calls.h"

namespace zuro::host {

const ProverCalls& prover_interface() {
  static const ProverCalls calls{
      &::capi_version,
      &::create_context,
      &::create_thread_pools,
      &::create_verifier,
      &::init_context,
      &::create_prove_context,
      &::describe_prove_context_failure,
      &::run_proving,
      &::stop_proving,
      &::destroy_prove_context,
      &::prove_nonce,
      &::verify_solution,
      &::hash_count,
  };
  return calls;
}

}  // namespace zuro::host
