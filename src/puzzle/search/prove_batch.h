// The prover's side of the GPU: the one-time set-up with the proving key's roots and Lagrange
// basis, the per-job upload of the epoch evaluations, and one batch of the search.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "curve/edwards.h"
#include "puzzle/challenge/epoch_challenge.h"
#include "puzzle/key/coinbase_puzzle.h"
#include "puzzle/puzzle_error.h"
#include "puzzle/search/proving_run.h"

namespace zuro::puzzle {

// gpu_init with the key's 8192 FFT roots and 16384 Lagrange-basis points (stride 104),
// `parallel` raised to 1 and `batch` clamped to 1..ZURO_PROVER_MAX_BATCH. A failure reads "init msm error "
// followed by the backend's text.
Result<void, PuzzleError> init_msm(const CoinbasePuzzle& puzzle, uint32_t gpu_index, uint32_t parallel, uint32_t batch);

// The batch size the GPU slots are made for: 0 becomes 1, above ZURO_PROVER_MAX_BATCH becomes
// ZURO_PROVER_MAX_BATCH (batch_limit.h).
uint32_t clamp_batch(uint32_t batch);

// The number of GPU slots init_msm makes for `parallel`: 0 becomes 1.
uint32_t gpu_slot_count(uint32_t parallel);

struct SearchJob {
  EpochChallenge challenge;
  EdwardsProjective address;
};

// Uploads the challenge's evaluations to the GPU and gives copies of the challenge and the
// address for the search. A failure reads "update epoch data error " followed by the
// backend's text.
Result<SearchJob, PuzzleError> update_epoch_data(const EpochChallenge& challenge, const EdwardsProjective& address);

// One batch: n random nonces from the operating system, their seeds, the GPU's commitments,
// and each commitment's proof target, in nonce order. A GPU failure reads "msm " followed by
// the backend's text.
Result<std::vector<BatchTarget>, std::string> prove_batch(const SearchJob& job, std::size_t thread_index, uint32_t n);

}  // namespace zuro::puzzle
