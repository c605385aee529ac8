// The pass structure the radix-2 transforms share: which chunks and pairs each pass has, which
// root pair j reads, when a pass's roots are first gathered into consecutive memory and when
// one chunk's pairs are spread over the pool. The element type, its butterfly and its task
// sizes come from the caller.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "base/thread_pool.h"
#include "field/fr.h"

namespace zuro::fft_passes {

// A chunk's pairs go parallel above this half-chunk length.
inline constexpr std::size_t kParallelGap = 1024;
// From this many chunks per pass on, the roots a pass reads are gathered first.
inline constexpr std::size_t kGatherChunks = 128;

// The number of entries roots[0], roots[step], roots[2 step], ...
constexpr std::size_t stepped_count(std::size_t len, std::size_t step) { return len == 0 ? 0 : (len - 1) / step + 1; }

// Decimation in frequency halves the gap from n/2 down to 1; decimation in time doubles it.
enum class Order { kHalvingGap, kDoublingGap };

// Calls pass(gap, chunks, roots, step) for every pass of a transform of n values in the given
// order, where pair j of every chunk reads roots[j * step] of the table. From kGatherChunks
// chunks on, `roots` is instead the pass's own roots gathered into consecutive memory (step 1),
// from the previous pass's where those hold them (halving the gap), else from the table.
// `gather_per_task` only schedules the gathering.
template <class Pass>
void for_each_pass(std::size_t n, std::span<const Fr> table, Order order, std::size_t gather_per_task, Pass&& pass) {
  std::vector<Fr> gathered;       // gathered[i] = table[i * gathered_step]
  std::size_t gathered_step = 0;  // nothing gathered yet
  auto run = [&](std::size_t gap) {
    const std::size_t chunks = n / (2 * gap);
    if (chunks < kGatherChunks) {
      pass(gap, chunks, table, chunks);
      return;
    }
    const bool from_gathered = gathered_step != 0 && chunks % gathered_step == 0;
    const std::span<const Fr> source = from_gathered ? std::span<const Fr>(gathered) : table;
    const std::size_t stride = from_gathered ? chunks / gathered_step : chunks;
    std::vector<Fr> next(stepped_count(source.size(), stride));
    parallel_for(0, next.size(), gather_per_task, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) next[i] = source[i * stride];
    });
    gathered = std::move(next);
    gathered_step = chunks;
    pass(gap, chunks, std::span<const Fr>(gathered), std::size_t{1});
  };
  if (order == Order::kHalvingGap) {
    for (std::size_t gap = n / 2; gap > 0; gap /= 2) run(gap);
  } else {
    for (std::size_t gap = 1; gap < n; gap *= 2) run(gap);
  }
}

// What an element type brings to the passes below:
//   using Element = ...;
//   // Pairs [begin, end) of one chunk, pair j reading roots[j * step].
//   static void butterflies(Element* lo, Element* hi, const Fr* roots, std::size_t step,
//                           std::size_t begin, std::size_t end);
//   // Scheduling only: the fewest pairs of a pass worth a task, and how many of one chunk's
//   // `pairs` a task takes when they are spread over `threads`.
//   static constexpr std::size_t kMinPairsPerTask = ...;
//   static std::size_t pairs_per_task(std::size_t pairs, std::size_t threads);
//   static constexpr std::size_t kRootsPerGatherTask = ...;

// One chunk of one pass: lo = chunk[0, gap), hi = chunk[gap, 2 gap), for as many pairs as the
// chunk and the stepped roots allow, so nothing past either is read. The pairs are spread over
// the pool when gap exceeds kParallelGap and the pass has fewer chunks than `threads`.
template <class Elements>
void butterfly_chunk(std::span<typename Elements::Element> chunk, std::size_t gap, std::size_t chunks,
                     std::size_t threads, std::span<const Fr> roots, std::size_t step) {
  if (gap > chunk.size()) gap = chunk.size();
  const std::size_t pairs = std::min({gap, chunk.size() - gap, stepped_count(roots.size(), step)});
  auto* lo = chunk.data();
  auto* hi = chunk.data() + gap;
  if (gap > kParallelGap && chunks < threads) {
    parallel_for(0, pairs, Elements::pairs_per_task(pairs, threads), [&](std::size_t begin, std::size_t end) {
      Elements::butterflies(lo, hi, roots.data(), step, begin, end);
    });
  } else {
    Elements::butterflies(lo, hi, roots.data(), step, 0, pairs);
  }
}

// All passes of a transform of values.size() values (a power of two) in the given order, every
// pass's chunks spread over the calling thread's pool.
template <class Elements>
void run_passes(std::span<typename Elements::Element> values, std::span<const Fr> table, Order order,
                std::size_t threads) {
  for_each_pass(values.size(), table, order, Elements::kRootsPerGatherTask,
                [&](std::size_t gap, std::size_t chunks, std::span<const Fr> roots, std::size_t step) {
                  const std::size_t chunk = 2 * gap;
                  const std::size_t chunks_per_task = std::max<std::size_t>(1, Elements::kMinPairsPerTask / gap);
                  parallel_for(0, chunks, chunks_per_task, [&](std::size_t begin, std::size_t end) {
                    for (std::size_t c = begin; c < end; ++c) {
                      butterfly_chunk<Elements>(values.subspan(c * chunk, chunk), gap, chunks, threads, roots, step);
                    }
                  });
                });
}

}  // namespace zuro::fft_passes
