// The prover's call of a GPU batch: the commitments of a batch of nonce seeds, or the failure
// as the prover reports it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "gpu/backend/gpu_entry_points.h"
#include "gpu/backend/gpu_result.h"
#include "gpu/host/host_point_layouts.h"

namespace zuro::gpu {

using NonceSeed = std::array<uint8_t, 32>;
// The bytes of a G1Projective: X, Y, Z in Montgomery form.
using ProjectivePoint = host_jacobian_t;

// The batch entry point's shape; tests put a stand-in in its place.
using ProveBatchEntry = GpuResult* (*)(GpuResult*, uint64_t, uint64_t, void*, const uint8_t*);

// One G1Projective per seed, or the entry point's GpuResult (message included: the receiver
// releases it with drop_gpu_result). On success the entry point's result is already released.
Result<std::vector<ProjectivePoint>, GpuResult> run_gpu_prove_batch(uint64_t thread_index,
                                                                    const std::vector<NonceSeed>& seeds,
                                                                    ProveBatchEntry entry = &gpu_prove_batch);

// The same with the failure as the prover's error text, "msm " and the result's display; the
// result's message is released.
Result<std::vector<ProjectivePoint>, std::string> gpu_commitments(uint64_t thread_index,
                                                                  const std::vector<NonceSeed>& seeds,
                                                                  ProveBatchEntry entry = &gpu_prove_batch);

}  // namespace zuro::gpu
