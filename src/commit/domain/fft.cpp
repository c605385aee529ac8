#include "commit/domain/fft.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "base/available_threads.h"
#include "base/invariant_stop.h"
#include "base/thread_pool.h"
#include "commit/domain/derange.h"
#include "commit/domain/fft_lanes8.h"
#include "commit/domain/fft_passes.h"

namespace zuro {

namespace {

// The forward transform's elements: scalars, reduced after every butterfly.
struct FrElements {
  using Element = Fr;
  // Scheduling only: the smallest share of a pass worth a task of its own, in pairs.
  static constexpr std::size_t kMinPairsPerTask = 1024;
  static constexpr std::size_t kRootsPerGatherTask = 2 * kMinPairsPerTask;

  static std::size_t pairs_per_task(std::size_t pairs, std::size_t threads) {
    return std::max(kMinPairsPerTask, (pairs + threads - 1) / threads);
  }

  static void butterfly(Fr& x, Fr& y, const Fr& w) {
    Fr d = x;
    fr_sub_assign(d, y);
    fr_add_assign(x, y);
    fr_mul_in_place(d, w);
    y = d;
  }

  static void butterflies(Fr* lo, Fr* hi, const Fr* roots, std::size_t step, std::size_t begin, std::size_t end) {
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
};

}  // namespace

void butterfly_io_fr(std::span<Fr> chunk, std::size_t gap, std::size_t chunks, std::size_t threads,
                     std::span<const Fr> roots, std::size_t step) {
  fft_passes::butterfly_chunk<FrElements>(chunk, gap, chunks, threads, roots, step);
}

void fft_in_place_with_precomputation(const EvaluationDomain& domain, std::span<Fr> values, const FftRootTable& table) {
  const std::optional<FftRootTable> t = subdomain_precomputation(table, domain);
  if (!t) stop_on_broken_invariant(kUnwrapNoneMessage);
  const std::size_t n = values.size();
  if (n != domain.size) {
    stop_on_broken_invariant_f("FFT input of %zu values over a domain of %llu points", n,
                               static_cast<unsigned long long>(domain.size));
  }
  // A one-thread pool allows exactly one thread; asking the machine costs system calls.
  const std::size_t threads = current_num_threads() == 1 ? 1 : max_available_threads();

#ifdef ZURO_COMMIT_FR_LANES8
  // The lanes need whole pairs of groups of eight and every pair's root.
  if (n >= 16 && t->roots().size() >= n / 2) {
    lanes8::FftWorkspace lanes(values);
    fft_passes::for_each_pass(n, t->roots(), fft_passes::Order::kHalvingGap, FrElements::kRootsPerGatherTask,
                              [&](std::size_t gap, std::size_t chunks, std::span<const Fr> roots, std::size_t step) {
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
  fft_passes::run_passes<FrElements>(values, t->roots(), fft_passes::Order::kHalvingGap, threads);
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
