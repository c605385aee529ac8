#include "puzzle/search/prove_batch.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <span>

#include "base/os_random_source.h"
#include "curve/g1.h"
#include "gpu/backend/gpu_entry_points.h"
#include "gpu/glue/gpu_commitments.h"
#include "gpu/glue/gpu_result_text.h"
#include "puzzle/challenge/puzzle_hashing.h"
#include "puzzle/key/prove.h"
#include "puzzle/search/batch_limit.h"
#include "puzzle/solution/proof_target.h"

namespace zuro::puzzle {
namespace {

// The backend's words are the Montgomery limbs of Fq, least significant first.
Fq fq_from_words(const gpu::host_fp_t& words) {
  Fq f;
  static_assert(sizeof words.words == sizeof f.limbs);
  std::copy(std::begin(words.words), std::end(words.words), f.limbs.begin());
  return f;
}

// The backend's text for a failed call, the result then released.
std::string take_gpu_text(GpuResult& result) {
  std::string text = gpu::display_gpu_result(result);
  gpu::drop_gpu_result(result);
  return text;
}

}  // namespace

uint32_t clamp_batch(uint32_t batch) { return std::clamp<uint32_t>(batch, 1, ZURO_PROVER_MAX_BATCH); }

uint32_t gpu_slot_count(uint32_t parallel) { return std::max<uint32_t>(parallel, 1); }

Result<void, PuzzleError> init_msm(const CoinbasePuzzle& puzzle, uint32_t gpu_index, uint32_t parallel,
                                   uint32_t batch) {
  const CoinbaseProvingKey* key = puzzle.proving_key();
  if (key == nullptr) return Err{puzzle_error(kCannotProveWithVerifier)};
  const std::span<const Fr> roots = key->fft_precomputation.roots();
  GpuResult result{};
  gpu_init(&result, gpu_index, gpu_slot_count(parallel), clamp_batch(batch), roots.data(), roots.size(),
           key->lagrange_basis.data(), key->lagrange_basis.size(), sizeof(G1Affine));
  if (result.code != 0) return Err{puzzle_error("init msm error " + take_gpu_text(result))};
  gpu::drop_gpu_result(result);
  return {};
}

Result<SearchJob, PuzzleError> update_epoch_data(const EpochChallenge& challenge, const EdwardsProjective& address) {
  const std::vector<Fr>& evaluations = challenge.epoch_evaluations.evaluations;
  GpuResult result{};
  gpu_update_epoch(&result, evaluations.data(), evaluations.size());
  if (result.code != 0) return Err{puzzle_error("update epoch data error " + take_gpu_text(result))};
  gpu::drop_gpu_result(result);
  return SearchJob{challenge, address};
}

Result<std::vector<BatchTarget>, std::string> prove_batch(const SearchJob& job, std::size_t thread_index, uint32_t n) {
  OsRandomSource random;
  std::vector<uint64_t> nonces(n);
  for (uint64_t& nonce : nonces) nonce = random.next_u64();
  const std::vector<NonceSeed> seeds = nonce_seeds(job.challenge, job.address, nonces);
  auto points = gpu::gpu_commitments(thread_index, seeds);
  if (!points) return Err{std::move(points).error()};

  std::vector<G1Affine> commitments;
  commitments.reserve(points.value().size());
  for (const gpu::ProjectivePoint& point : points.value()) {
    const G1Projective p{fq_from_words(point.X), fq_from_words(point.Y), fq_from_words(point.Z)};
    commitments.push_back(g1_to_affine(p));
  }
  std::vector<BatchTarget> targets;
  for (const NonceTarget& t : next_proof_target(commitments, nonces)) targets.push_back({t.nonce, t.proof_target});
  return targets;
}

}  // namespace zuro::puzzle
