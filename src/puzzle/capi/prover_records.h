// The records behind the prover interface's opaque handles.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "curve/edwards.h"
#include "puzzle/capi/zuro_prover.h"
#include "puzzle/challenge/epoch_challenge.h"
#include "puzzle/key/coinbase_puzzle.h"
#include "puzzle/search/prove_batch.h"
#include "puzzle/search/prover_pool.h"
#include "puzzle/search/slot_gate.h"

// One per process, never freed. `batch` is read by every loop before every batch while
// init_context may store a new value, hence atomic; so is the slot gate, which init_context
// makes once the GPU's slots exist. Until then batches go straight to the backend, which
// answers them at once.
struct VezozidContext {
  zuro::CoinbasePuzzle puzzle;
  uint32_t gpu_index = 0;
  uint32_t parallel = 10;
  std::atomic<uint32_t> batch{16};
  int32_t affinity = -1;
  std::unique_ptr<zuro::puzzle::SlotGate> slot_gate_storage{};
  std::atomic<zuro::puzzle::SlotGate*> slot_gate{nullptr};
};

struct ThreadPools {
  VezozidContext* ctx = nullptr;
  std::unique_ptr<zuro::puzzle::ProverPool> pool;
  std::atomic<uint64_t> hash_counter{0};
};

struct VerifyHandle {
  VezozidContext* ctx = nullptr;
};

struct ProveContext {
  ThreadPools* pools = nullptr;
  zuro::puzzle::SearchJob search;  // copies made once the epoch reached the GPU
  std::atomic<bool> stop{false};
  zuro::EpochChallenge challenge;  // the decoded job, for single-nonce proofs
  zuro::EdwardsProjective address;
};
