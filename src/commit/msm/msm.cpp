#include "commit/msm/msm.h"

#include <vector>

#include "base/thread_pool.h"
#include "commit/msm/msm_small.h"
#include "commit/msm/msm_window.h"

namespace zuro {
namespace {

// The window sums in order of start, combined from the top window down.
G1Projective combine_windows(const std::vector<WindowSum>& windows) {
  G1Projective total = g1_zero();
  for (std::size_t w = windows.size(); w-- > 1;) {
    g1_add_assign(total, windows[w].sum);
    for (uint64_t d = 0; d < windows[w].width; ++d) g1_double_in_place(total);
  }
  g1_add_assign(total, windows[0].sum);
  return total;
}

}  // namespace

G1Projective batched_msm(std::span<const G1Affine> bases, std::span<const Uint256> scalars) {
  if (bases.size() < kMsmSmallInputBases) return small_input_msm(bases, scalars);
  const uint64_t c = msm_window_width(scalars.size());
  const std::size_t num_windows = msm_window_count(c);
  std::vector<WindowSum> windows(num_windows);
  parallel_for(0, num_windows, 1, [&](std::size_t lo, std::size_t hi) {
    for (std::size_t w = lo; w < hi; ++w) windows[w] = batched_msm_window(bases, scalars, w * c, c);
  });
  return combine_windows(windows);
}

std::vector<Uint256> scalars_to_bigints(std::span<const Fr> values) {
  std::vector<Uint256> out;
  out.reserve(values.size());
  for (const Fr& v : values) out.push_back(fr_to_uint(v));
  return out;
}

}  // namespace zuro
