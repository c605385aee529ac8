#include "commit/domain/ifft_g1.h"

#include <optional>

#include "base/available_threads.h"
#include "base/invariant_stop.h"
#include "base/thread_pool.h"
#include "commit/domain/derange.h"
#include "commit/domain/fft_passes.h"
#include "commit/domain/fft_root_table.h"
#include "curve/glv.h"

namespace zuro {

namespace {

// The inverse transform's elements: points, each pair's second one multiplied by its root.
struct G1Elements {
  using Element = G1Projective;
  // Scheduling only: one scalar multiplication is tens of microseconds, so small tasks pay.
  static constexpr std::size_t kMinPairsPerTask = 16;
  static constexpr std::size_t kRootsPerGatherTask = 1024;

  static std::size_t pairs_per_task(std::size_t, std::size_t) { return kMinPairsPerTask; }

  static void butterflies(G1Projective* lo, G1Projective* hi, const Fr* roots, std::size_t step, std::size_t begin,
                          std::size_t end) {
    for (std::size_t j = begin; j < end; ++j) {
      const Fr& w = roots[j * step];
      // roots[0] is one in every table built from a root; the product would be the same point.
      G1Projective y = w == kFrOne ? hi[j] : g1_mul_glv(hi[j], w);
      hi[j] = lo[j];
      g1_add_assign(lo[j], y);
      g1_sub_assign(hi[j], y);
    }
  }
};

}  // namespace

void butterfly_oi_g1(std::span<G1Projective> chunk, std::size_t gap, std::size_t chunks, std::size_t threads,
                     std::span<const Fr> roots, std::size_t step) {
  fft_passes::butterfly_chunk<G1Elements>(chunk, gap, chunks, threads, roots, step);
}

void ifft_g1_in_place(const EvaluationDomain& domain, std::span<G1Projective> points) {
  const std::optional<FftRootTable> table = subdomain_precomputation(precompute_ifft(domain), domain);
  if (!table) stop_on_broken_invariant(kUnwrapNoneMessage);
  const std::size_t n = points.size();
  if (n != domain.size) {
    stop_on_broken_invariant_f("inverse FFT input of %zu points over a domain of %llu points", n,
                               static_cast<unsigned long long>(domain.size));
  }
  derange(points);

  fft_passes::run_passes<G1Elements>(points, table->roots(), fft_passes::Order::kDoublingGap, max_available_threads());

  parallel_for(0, n, G1Elements::kMinPairsPerTask, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) points[i] = g1_mul_glv(points[i], domain.size_inv);
  });
}

std::vector<G1Projective> ifft_g1(const EvaluationDomain& domain, std::span<const G1Projective> points) {
  std::vector<G1Projective> v(points.begin(), points.end());
  execute_with_max_available_threads([&] {
    v.resize(domain.size, g1_zero());
    ifft_g1_in_place(domain, v);
  });
  return v;
}

}  // namespace zuro
