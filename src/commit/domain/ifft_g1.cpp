#include "commit/domain/ifft_g1.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "commit/domain/derange.h"
#include "commit/domain/fft_root_table.h"
#include "curve/glv.h"
#include "base/available_threads.h"
#include "base/invariant_stop.h"
#include "base/thread_pool.h"

namespace zuro {

namespace {

constexpr std::size_t kParallelGap = 1024;
constexpr std::size_t kCompactChunks = 128;
// Scheduling only: one scalar multiplication is tens of microseconds, so small tasks pay.
constexpr std::size_t kMinPairsPerTask = 16;

std::size_t stepped_count(std::size_t len, std::size_t step) { return len == 0 ? 0 : (len - 1) / step + 1; }

void butterfly_range(G1Projective* lo, G1Projective* hi, const Fr* roots, std::size_t step, std::size_t begin,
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

}  // namespace

void butterfly_oi_g1(std::span<G1Projective> chunk, std::size_t gap, std::size_t chunks, std::size_t threads,
                     std::span<const Fr> roots, std::size_t step) {
  if (gap > chunk.size()) gap = chunk.size();
  const std::size_t pairs = std::min({gap, chunk.size() - gap, stepped_count(roots.size(), step)});
  G1Projective* lo = chunk.data();
  G1Projective* hi = chunk.data() + gap;
  if (gap > kParallelGap && chunks < threads) {
    parallel_for(0, pairs, kMinPairsPerTask,
                 [&](std::size_t begin, std::size_t end) { butterfly_range(lo, hi, roots.data(), step, begin, end); });
  } else {
    butterfly_range(lo, hi, roots.data(), step, 0, pairs);
  }
}

void ifft_g1_in_place(const EvaluationDomain& domain, std::span<G1Projective> points) {
  const std::optional<FftRootTable> table = subdomain_precomputation(precompute_ifft(domain), domain);
  if (!table) stop_on_broken_invariant(kUnwrapNoneMessage);
  const std::size_t n = points.size();
  if (n != domain.size) {
    char message[128];
    std::snprintf(message, sizeof message, "inverse FFT input of %zu points over a domain of %llu points", n,
                  static_cast<unsigned long long>(domain.size));
    stop_on_broken_invariant(message);
  }
  derange(points);

  const std::span<const Fr> roots = table->roots();
  std::vector<Fr> compacted(std::min(roots.size() / 2, roots.size() / 128));
  const std::size_t threads = max_available_threads();
  for (std::size_t gap = 1; gap < n; gap *= 2) {
    const std::size_t chunk = 2 * gap;
    const std::size_t chunks = n / chunk;
    std::span<const Fr> pass_roots = roots;
    std::size_t step = chunks;
    if (gap < n / 2 && chunks >= kCompactChunks) {
      // The pass's roots, consecutive in one reused buffer.
      const std::size_t count = std::min(gap, compacted.size());
      parallel_for(0, count, 1024, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) compacted[i] = roots[i * chunks];
      });
      pass_roots = std::span<const Fr>(compacted).first(count);
      step = 1;
    }
    const std::size_t chunks_per_task = std::max<std::size_t>(1, kMinPairsPerTask / gap);
    parallel_for(0, chunks, chunks_per_task, [&](std::size_t begin, std::size_t end) {
      for (std::size_t c = begin; c < end; ++c) {
        butterfly_oi_g1(points.subspan(c * chunk, chunk), gap, chunks, threads, pass_roots, step);
      }
    });
  }

  parallel_for(0, n, kMinPairsPerTask, [&](std::size_t begin, std::size_t end) {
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
