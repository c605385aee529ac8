#include "commit/domain/fft.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "commit/domain/derange.h"
#include "commit/domain/fft_lanes8.h"
#include "base/available_threads.h"
#include "base/invariant_stop.h"
#include "base/thread_pool.h"

namespace zuro {

namespace {

// Inner butterflies go parallel above this half-chunk length.
constexpr std::size_t kParallelGap = 1024;
// From this many chunks per pass on, the roots a pass reads are compacted.
constexpr std::size_t kCompactChunks = 128;
// Scheduling only: the smallest share of a pass worth a task of its own.
constexpr std::size_t kMinValuesPerTask = 2048;

// The number of entries roots[0], roots[step], roots[2 step], ...
std::size_t stepped_count(std::size_t len, std::size_t step) { return len == 0 ? 0 : (len - 1) / step + 1; }

inline void butterfly(Fr& x, Fr& y, const Fr& w) {
  Fr d = x;
  fr_sub_assign(d, y);
  fr_add_assign(x, y);
  fr_mul_in_place(d, w);
  y = d;
}

// Pairs [begin, end) of one chunk.
void butterfly_range(Fr* lo, Fr* hi, const Fr* roots, std::size_t step, std::size_t begin, std::size_t end) {
  std::size_t j = begin;
  // roots[0] is one in every table built from a root; skipping that product is exact.
  if (j == 0 && j < end && roots[0] == kFrOne) {
    Fr d = lo[0];
    fr_sub_assign(d, hi[0]);
    fr_add_assign(lo[0], hi[0]);
    hi[0] = d;
    ++j;
  }
  for (; j < end; ++j) butterfly(lo[j], hi[j], roots[j * step]);
}

// Runs the passes of a transform of n values: pass(gap, chunks, roots, step) for gap = n/2
// down to 1, where pair j of every chunk reads roots[j * step]. From 128 chunks on, the roots
// are first compacted into consecutive memory (every 2 step-th entry of the previous ones).
template <class Pass>
void for_each_pass(std::size_t n, std::span<const Fr> table_roots, Pass&& pass) {
  std::span<const Fr> roots = table_roots;
  std::vector<Fr> compacted;
  std::size_t step = 1;
  for (std::size_t gap = n / 2; gap > 0; gap /= 2) {
    const std::size_t chunks = n / (2 * gap);
    if (chunks >= kCompactChunks) {
      const std::size_t stride = 2 * step;
      std::vector<Fr> next(stepped_count(roots.size(), stride));
      parallel_for(0, next.size(), kMinValuesPerTask, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) next[i] = roots[i * stride];
      });
      compacted = std::move(next);
      roots = compacted;
      step = 1;
    } else {
      step = chunks;
    }
    pass(gap, chunks, roots, step);
  }
}

}  // namespace

void butterfly_io_fr(std::span<Fr> chunk, std::size_t gap, std::size_t chunks, std::size_t threads,
                     std::span<const Fr> roots, std::size_t step) {
  if (gap > chunk.size()) gap = chunk.size();
  // Only as many pairs as the chunk and the stepped roots allow: nothing past either is read.
  const std::size_t pairs = std::min({gap, chunk.size() - gap, stepped_count(roots.size(), step)});
  Fr* lo = chunk.data();
  Fr* hi = chunk.data() + gap;
  if (gap > kParallelGap && chunks < threads) {
    const std::size_t per_task = std::max<std::size_t>(kMinValuesPerTask / 2, (pairs + threads - 1) / threads);
    parallel_for(0, pairs, per_task,
                 [&](std::size_t begin, std::size_t end) { butterfly_range(lo, hi, roots.data(), step, begin, end); });
  } else {
    butterfly_range(lo, hi, roots.data(), step, 0, pairs);
  }
}

void fft_in_place_with_precomputation(const EvaluationDomain& domain, std::span<Fr> values, const FftRootTable& table) {
  const std::optional<FftRootTable> t = subdomain_precomputation(table, domain);
  if (!t) stop_on_broken_invariant(kUnwrapNoneMessage);
  const std::size_t n = values.size();
  if (n != domain.size) {
    char message[128];
    std::snprintf(message, sizeof message, "FFT input of %zu values over a domain of %llu points", n,
                  static_cast<unsigned long long>(domain.size));
    stop_on_broken_invariant(message);
  }
  // A one-thread pool allows exactly one thread; asking the machine costs system calls.
  const std::size_t threads = current_num_threads() == 1 ? 1 : max_available_threads();

#ifdef ZURO_COMMIT_FR_LANES8
  // The lanes need whole pairs of groups of eight and every pair's root.
  if (n >= 16 && t->roots().size() >= n / 2) {
    lanes8::FftWorkspace lanes(values);
    for_each_pass(n, t->roots(), [&](std::size_t gap, std::size_t chunks, std::span<const Fr> roots, std::size_t step) {
      lanes.add_pass(gap, chunks, roots, step);
    });
    lanes.run(threads);
    if (n >= 64) {
      lanes.store_bit_reversed(values);  // the same permutation as `derange`
    } else {
      lanes.store(values);
      derange(values);
    }
    return;
  }
#endif
  for_each_pass(n, t->roots(), [&](std::size_t gap, std::size_t chunks, std::span<const Fr> roots, std::size_t step) {
    const std::size_t chunk = 2 * gap;
    const std::size_t chunks_per_task = std::max<std::size_t>(1, kMinValuesPerTask / chunk);
    parallel_for(0, chunks, chunks_per_task, [&](std::size_t begin, std::size_t end) {
      for (std::size_t c = begin; c < end; ++c) {
        butterfly_io_fr(values.subspan(c * chunk, chunk), gap, chunks, threads, roots, step);
      }
    });
  });
  derange(values);
}

std::vector<Fr> fft_with_precomputation(const EvaluationDomain& domain, std::span<const Fr> coefficients,
                                        const FftRootTable& table) {
  if (coefficients.size() > domain.size) stop_on_broken_invariant("capacity overflow");
  std::vector<Fr> v;
  v.reserve(domain.size);
  v.assign(coefficients.begin(), coefficients.end());
  v.resize(domain.size);
  fft_in_place_with_precomputation(domain, v, table);
  return v;
}

void fft_in_place(const EvaluationDomain& domain, std::vector<Fr>& v) {
  execute_with_max_available_threads([&] {
    v.resize(domain.size);
    const FftRootTable table = precompute_fft(domain);
    fft_in_place_with_precomputation(domain, v, table);
  });
}

}  // namespace zuro
