#include "gpu/glue/gpu_commitments.h"

#include <utility>

#include "gpu/glue/gpu_result_text.h"

namespace zuro::gpu {

static_assert(sizeof(NonceSeed) == 32 && sizeof(ProjectivePoint) == 144);

Result<std::vector<ProjectivePoint>, GpuResult> run_gpu_prove_batch(uint64_t thread_index,
                                                                    const std::vector<NonceSeed>& seeds,
                                                                    ProveBatchEntry entry) {
  std::vector<ProjectivePoint> points(seeds.size());
  GpuResult result{0, nullptr};
  entry(&result, thread_index, seeds.size(), points.data(), reinterpret_cast<const uint8_t*>(seeds.data()));
  if (result.code == 0) {
    drop_gpu_result(result);
    return points;
  }
  return Err{result};
}

Result<std::vector<ProjectivePoint>, std::string> gpu_commitments(uint64_t thread_index,
                                                                  const std::vector<NonceSeed>& seeds,
                                                                  ProveBatchEntry entry) {
  auto batch = run_gpu_prove_batch(thread_index, seeds, entry);
  if (batch) return std::move(batch).value();
  GpuResult& result = batch.error();
  std::string text = "msm ";
  display_gpu_result(result, text);
  drop_gpu_result(result);
  return Err{std::move(text)};
}

}  // namespace zuro::gpu
