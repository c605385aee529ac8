// The prover interface's C functions. No exception crosses them: every failure becomes the
// null pointer, code or target the header describes.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "gpu/affinity/cpu_affinity.h"
#include "puzzle/capi/prover_records.h"
#include "puzzle/challenge/epoch_payload.h"
#include "puzzle/key/prove.h"
#include "puzzle/key/setup_coinbase_puzzle.h"
#include "puzzle/search/pool_pinning.h"
#include "puzzle/search/proving_run.h"
#include "puzzle/solution/proof_target.h"
#include "puzzle/solution/prover_solution.h"

namespace {

constexpr char kVersion[] = "vezozid_capi_v3.2.2_cuda";
constexpr uint64_t kFailedTarget = std::numeric_limits<uint64_t>::max();

// The first CPU and the step of an affinity word (a step of 0 or 1 means 1).
uint32_t affinity_first(int32_t word) { return static_cast<uint32_t>(word) & 0xFFFF; }
uint32_t affinity_step(int32_t word) {
  const uint32_t step = static_cast<uint32_t>(word) >> 16;
  return step >= 2 ? step : 1;
}

// A commitment that cannot be written counts as target 0.
uint64_t target_or_zero(const zuro::KZGCommitment& commitment) {
  auto target = zuro::proof_target(commitment);
  return target ? target.value() : 0;
}

void print_failure(const char* what, const std::string& text) { std::fprintf(stderr, "%s%s\n", what, text.c_str()); }

// Why this thread's last create_prove_context failed; "" after one that succeeded.
thread_local std::string prove_context_failure;

// Never throws: it runs in the handlers that keep exceptions inside the C calls.
void note_prove_context_failure(std::string_view reason) noexcept {
  try {
    prove_context_failure.assign(reason);
  } catch (...) {
    prove_context_failure.clear();
  }
}

}  // namespace

extern "C" {

const char* capi_version(void) { return kVersion; }

VezozidContext* create_context(void) {
  try {
    auto puzzle = zuro::setup_coinbase_puzzle();
    if (!puzzle) {
      print_failure("Failed create vezozid context: ", puzzle.error().message);
      return nullptr;
    }
    return new VezozidContext{std::move(puzzle.value())};
  } catch (const std::exception& e) {
    print_failure("Failed create vezozid context: ", e.what());
    return nullptr;
  } catch (...) {
    print_failure("Failed create vezozid context: ", "unknown exception");
    return nullptr;
  }
}

ThreadPools* create_thread_pools(VezozidContext* ctx, const char* /*text*/) {
  try {
    auto pool = zuro::puzzle::create_prover_pool(ctx->parallel, ctx->affinity);
    if (!pool) {
      print_failure("Failed create parallel thread pools: ", pool.error());
      return nullptr;
    }
    auto* pools = new ThreadPools;
    pools->ctx = ctx;
    pools->pool = std::move(pool.value());
    return pools;
  } catch (const std::exception& e) {
    print_failure("Failed create parallel thread pools: ", e.what());
    return nullptr;
  } catch (...) {
    print_failure("Failed create parallel thread pools: ", "unknown exception");
    return nullptr;
  }
}

VerifyHandle* create_verifier(VezozidContext* ctx, const char* /*text*/) { return new VerifyHandle{ctx}; }

int32_t init_context(VezozidContext* ctx, uint32_t parallel, uint32_t batch, int32_t affinity, uint32_t threads) {
  if (affinity >= 0 && threads != 0) {
    const uint32_t first = affinity_first(affinity), step = affinity_step(affinity);
    const int32_t result = set_current_process_affinity(static_cast<int32_t>(first), static_cast<int32_t>(step),
                                                        static_cast<int32_t>(threads));
    if (result != 0)
      std::fprintf(stderr, "Failed call set_current_process_affinity(%d,%u,%u,%u): %d\n", static_cast<int>(getpid()),
                   first, step, threads, result);
  }
  try {
    auto gpu = zuro::puzzle::init_msm(ctx->puzzle, ctx->gpu_index, parallel, batch);
    if (!gpu) {
      print_failure("Failed init coinbase_puzzle: ", gpu.error().message);
      return -1;
    }
    // The GPU is set up once per process, so its slots, and the gate over them, are made once.
    if (ctx->slot_gate.load() == nullptr) {
      ctx->slot_gate_storage = std::make_unique<zuro::puzzle::SlotGate>(zuro::puzzle::gpu_slot_count(parallel));
      ctx->slot_gate.store(ctx->slot_gate_storage.get());
    }
  } catch (const std::exception& e) {
    print_failure("Failed init coinbase_puzzle: ", e.what());
    return -1;
  } catch (...) {
    print_failure("Failed init coinbase_puzzle: ", "unknown exception");
    return -1;
  }
  ctx->parallel = parallel;
  ctx->batch.store(zuro::puzzle::clamp_batch(batch));
  ctx->affinity = affinity;
  return 0;
}

ProveContext* create_prove_context(ThreadPools* pools, const char* payload_hex) {
  prove_context_failure.clear();
  // A null text reads as one that does not decode.
  if (payload_hex == nullptr) {
    note_prove_context_failure("null payload text");
    return nullptr;
  }
  try {
    auto payload = zuro::decode_epoch_hex(payload_hex);
    if (!payload) {
      note_prove_context_failure("the payload does not decode: " + payload.error().message);
      return nullptr;
    }
    auto search = zuro::puzzle::update_epoch_data(payload.value().challenge, payload.value().address);
    if (!search) {
      print_failure("create_prove_context error: ", search.error().message);
      note_prove_context_failure(search.error().message);
      return nullptr;
    }
    auto* pc = new ProveContext;
    pc->pools = pools;
    pc->search = std::move(search.value());
    pc->challenge = std::move(payload.value().challenge);
    pc->address = payload.value().address;
    return pc;
  } catch (const std::exception& e) {
    print_failure("create_prove_context error: ", e.what());
    note_prove_context_failure(e.what());
    return nullptr;
  } catch (...) {
    print_failure("create_prove_context error: ", "unknown exception");
    note_prove_context_failure("unknown exception");
    return nullptr;
  }
}

int32_t describe_prove_context_failure(char* out, int32_t length) {
  if (out == nullptr || length <= 0) return 0;
  const std::string& reason = prove_context_failure;
  const std::size_t written = std::min(reason.size(), static_cast<std::size_t>(length) - 1);
  std::memcpy(out, reason.data(), written);
  out[written] = '\0';
  return static_cast<int32_t>(std::min<std::size_t>(reason.size(), std::numeric_limits<int32_t>::max()));
}

void run_proving(ProveContext* pc, uint64_t minimum_target, int32_t time_limit_ms, SolutionCallback callback,
                 void* user) try {
  ThreadPools& pools = *pc->pools;
  VezozidContext& ctx = *pools.ctx;
  const zuro::puzzle::BatchSizeReader batch_size = [&ctx] { return ctx.batch.load(std::memory_order_relaxed); };
  const zuro::puzzle::ProveBatchStep step = [pc](std::size_t thread_index, uint32_t n) {
    return zuro::puzzle::prove_batch(pc->search, thread_index, n);
  };
  zuro::puzzle::run_proving(*pools.pool, pc->stop, pools.hash_counter, minimum_target, time_limit_ms, batch_size, step,
                            callback, user, ctx.slot_gate.load());
} catch (const std::exception& e) {
  // The loops report their own failures; what is left is the run's set-up itself.
  print_failure("Failed run proving: ", e.what());
  pc->stop.store(false);
} catch (...) {
  print_failure("Failed run proving: ", "unknown exception");
  pc->stop.store(false);
}

void stop_proving(ProveContext* pc) { zuro::puzzle::stop_proving(pc->stop); }

void destroy_prove_context(ProveContext* pc) { delete pc; }

uint64_t prove_nonce(ProveContext* pc, uint64_t nonce, char* out) {
  try {
    auto solution = zuro::prove(pc->pools->ctx->puzzle, pc->challenge, pc->address, nonce, std::nullopt);
    if (!solution) {
      print_failure("Failed call prove: ", solution.error().message);
      return kFailedTarget;
    }
    auto text = zuro::solution_to_hex(solution.value());
    if (!text) {
      print_failure("Failed call prove: ", text.error().message);
      return kFailedTarget;
    }
    std::memcpy(out, text.value().hex.data(), text.value().hex.size());
    return target_or_zero(solution.value().partial_solution.commitment);
  } catch (const std::exception& e) {
    print_failure("Failed call prove: ", e.what());
    return kFailedTarget;
  } catch (...) {
    print_failure("Failed call prove: ", "unknown exception");
    return kFailedTarget;
  }
}

int32_t verify_solution(VerifyHandle* vh, const char* payload_hex, const char* solution_hex, uint64_t minimum_target) {
  // A null text reads as one that does not decode.
  if (payload_hex == nullptr || solution_hex == nullptr) return -2;
  try {
    auto payload = zuro::decode_epoch_hex(payload_hex);
    auto solution = zuro::decode_solution_hex(solution_hex);
    if (!payload || !solution) return -2;
    if (target_or_zero(solution.value().partial_solution.commitment) < minimum_target) return 1;
    auto valid =
        zuro::verify(vh->ctx->puzzle.verifying_key(), solution.value(), payload.value().challenge, minimum_target);
    if (!valid) {
      print_failure("Failed call verify: ", valid.error().message);
      return -1;
    }
    return valid.value() ? 0 : 2;
  } catch (const std::exception& e) {
    print_failure("Failed call verify: ", e.what());
    return -1;
  } catch (...) {
    print_failure("Failed call verify: ", "unknown exception");
    return -1;
  }
}

uint64_t hash_count(ThreadPools* pools) { return zuro::puzzle::hash_count(pools->hash_counter); }

}  // extern "C"
