// The pieces of the bases precomputation: the completion count of one chunk and the host job
// that turns 2048 multiples of one base from extended Jacobian into affine form.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "gpu/kernels/point_types.h"

namespace zuro::gpu {

inline constexpr uint64_t kBasesPerChunk = 256;
inline constexpr uint64_t kMultiplesPerBase = 2048;
inline constexpr uint64_t kChunkPoints = kBasesPerChunk * kMultiplesPerBase;  // 524,288
inline constexpr int kMsmInitBlockLimit = 256;

// One token per finished normalisation job of a chunk.
struct ChunkCompletion {
  std::deque<bool> tokens;
  std::mutex mutex;
  std::condition_variable condition;

  void push_token();
  // Takes `count` tokens, waiting for each.
  void take_tokens(std::size_t count);
};

// out[i] = the affine form of in[i] for `count` points, (0, 0) for infinity, in constant time,
// with one inversion for all of them (xyzz_to_affine_batch). ZZZ below q; out must not overlap in.
void normalize_points(const xyzz_t* in, affine_t* out, std::size_t count);

// The job of one base: normalises h_xyzz[s .. s + 2048) into h_affine, then pushes a token.
void normalize_chunk_job(uint64_t s, affine_t* h_affine, const xyzz_t* h_xyzz, ChunkCompletion& completion);

}  // namespace zuro::gpu
