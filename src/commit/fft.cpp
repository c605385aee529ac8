#include "commit/fft.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "commit/derange.h"
#include "commit/fr_lanes8.h"
#include "field/available_threads.h"
#include "field/invariant_stop.h"
#include "field/thread_pool.h"

namespace zuro {

namespace {

// Inner butterflies go parallel above this half-chunk length.
constexpr std::size_t kParallelGap = 1024;
// From this many chunks per pass on, the roots a pass reads are compacted.
constexpr std::size_t kCompactChunks = 128;
// Scheduling only: the smallest share of a pass worth a task of its own (a multiple of 8,
// so that tasks start on whole groups of eight pairs).
constexpr std::size_t kMinValuesPerTask = 2048;

// The number of entries roots[0], roots[step], roots[2 step], ...
std::size_t stepped_count(std::size_t len, std::size_t step) { return len == 0 ? 0 : (len - 1) / step + 1; }

// The roots one pass reads: pair j uses roots[j * step].
struct PassRoots {
  std::span<const Fr> roots;
  std::size_t step;
  // With eight lanes: the multipliers of the first 8 * groups pairs, 40 words per group of
  // eight (limb-major, lane-minor), in the form the lanes multiply by.
  std::vector<uint64_t> packed;
};

#ifdef ZURO_COMMIT_FR_LANES8
constexpr std::size_t kGroupWords = 40;

void pack_group(const PassRoots& pass, std::size_t group, uint64_t* out) {
  for (std::size_t lane = 0; lane < 8; ++lane) {
    const std::array<uint64_t, 5> limbs = lanes8::twiddle_limbs(pass.roots[(8 * group + lane) * pass.step]);
    for (std::size_t k = 0; k < 5; ++k) out[8 * k + lane] = limbs[k];
  }
}

// Packs the multipliers of every whole group of eight among the first `pairs` pairs.
void pack_roots(PassRoots& pass, std::size_t pairs) {
  const std::size_t groups = pairs / 8;
  pass.packed.resize(groups * kGroupWords);
  parallel_for(0, groups, 64, [&](std::size_t begin, std::size_t end) {
    for (std::size_t g = begin; g < end; ++g) pack_group(pass, g, pass.packed.data() + g * kGroupWords);
  });
}

[[gnu::always_inline]] inline void butterfly_group(Fr* lo, Fr* hi, const uint64_t* packed) {
  lanes8::Fr8 w;
  for (int k = 0; k < 5; ++k) w.l[k] = _mm512_loadu_si512(packed + 8 * k);
  const lanes8::Fr8 x = lanes8::load(lo);
  const lanes8::Fr8 y = lanes8::load(hi);
  lanes8::store(lo, lanes8::add(x, y));
  lanes8::store(hi, lanes8::mont_mul(lanes8::sub_lazy(x, y), w));
}

// Gaps 4 and 2: sixteen values hold 8 / gap whole chunks; their eight pairs are formed
// from the two-element blocks that start at lo(b) and lo(b) + gap.
[[gnu::always_inline]] inline void small_gap_block(Fr* v, std::size_t gap, const lanes8::Fr8& w) {
  std::size_t lo[4];
  for (std::size_t b = 0; b < 4; ++b) lo[b] = (2 * b / gap) * (2 * gap) + (2 * b) % gap;
  const lanes8::Fr8 x = lanes8::from_pairs(lanes8::load_pair(v + lo[0]), lanes8::load_pair(v + lo[1]),
                                           lanes8::load_pair(v + lo[2]), lanes8::load_pair(v + lo[3]));
  const lanes8::Fr8 y = lanes8::from_pairs(lanes8::load_pair(v + lo[0] + gap), lanes8::load_pair(v + lo[1] + gap),
                                           lanes8::load_pair(v + lo[2] + gap), lanes8::load_pair(v + lo[3] + gap));
  __m512i sum[4], product[4];
  lanes8::to_pairs(lanes8::add(x, y), sum);
  lanes8::to_pairs(lanes8::mont_mul(lanes8::sub_lazy(x, y), w), product);
  for (std::size_t b = 0; b < 4; ++b) {
    lanes8::store_pair(v + lo[b], sum[b]);
    lanes8::store_pair(v + lo[b] + gap, product[b]);
  }
}

// Gap 1, where every root is one: each two-element block is one pair (x, y) -> (x + y, x - y).
[[gnu::always_inline]] inline void unit_gap_block(Fr* v) {
  __m512i z[8];
  for (int k = 0; k < 8; ++k) z[k] = lanes8::load_pair(v + 2 * k);
  __m512i xs[4], ys[4];
  for (int k = 0; k < 4; ++k) {
    xs[k] = lanes8::low_halves(z[2 * k], z[2 * k + 1]);
    ys[k] = lanes8::high_halves(z[2 * k], z[2 * k + 1]);
  }
  const lanes8::Fr8 x = lanes8::from_pairs(xs[0], xs[1], xs[2], xs[3]);
  const lanes8::Fr8 y = lanes8::from_pairs(ys[0], ys[1], ys[2], ys[3]);
  lanes8::to_pairs(lanes8::add(x, y), xs);
  lanes8::to_pairs(lanes8::sub(x, y), ys);
  for (int k = 0; k < 4; ++k) {
    lanes8::store_pair(v + 4 * k, lanes8::low_halves(xs[k], ys[k]));
    lanes8::store_pair(v + 4 * k + 2, lanes8::high_halves(xs[k], ys[k]));
  }
}

// One whole pass with gap 4, 2 or 1 over n values, sixteen at a time, when every chunk has
// all its roots (and, for gap 1, the root is one). False when the pass needs the pair-wise
// path instead.
bool small_gap_pass(std::span<Fr> values, std::size_t gap, const PassRoots& pass) {
  const std::size_t n = values.size();
  if (gap >= 8 || n < 16 || stepped_count(pass.roots.size(), pass.step) < gap) return false;
  if (gap == 1 && !(pass.roots[0] == kFrOne)) return false;
  lanes8::Fr8 w;
  for (std::size_t k = 0; k < 5; ++k) {
    uint64_t lane_limbs[8];
    for (std::size_t lane = 0; lane < 8; ++lane) {
      lane_limbs[lane] = lanes8::twiddle_limbs(pass.roots[(lane % gap) * pass.step])[k];
    }
    w.l[k] = _mm512_loadu_si512(lane_limbs);
  }
  parallel_for(0, n / 16, kMinValuesPerTask / 16, [&](std::size_t begin, std::size_t end) {
    for (std::size_t b = begin; b < end; ++b) {
      if (gap == 1) {
        unit_gap_block(values.data() + 16 * b);
      } else {
        small_gap_block(values.data() + 16 * b, gap, w);
      }
    }
  });
  return true;
}
#else
void pack_roots(PassRoots&, std::size_t) {}
bool small_gap_pass(std::span<Fr>, std::size_t, const PassRoots&) { return false; }
#endif

inline void butterfly(Fr& x, Fr& y, const Fr& w) {
  Fr d = x;
  fr_sub_assign(d, y);
  fr_add_assign(x, y);
  fr_mul_in_place(d, w);
  y = d;
}

// Pairs [begin, end) of one chunk.
void butterfly_range(Fr* lo, Fr* hi, const PassRoots& pass, std::size_t begin, std::size_t end) {
  std::size_t j = begin;
#ifdef ZURO_COMMIT_FR_LANES8
  if (j % 8 == 0) {
    const std::size_t packed_end = std::min(end, pass.packed.size() / kGroupWords * 8);
    for (; j + 8 <= packed_end; j += 8) butterfly_group(lo + j, hi + j, pass.packed.data() + j / 8 * kGroupWords);
  }
#endif
  const Fr* roots = pass.roots.data();
  // roots[0] is one in every table built from a root; skipping that product is exact.
  if (j == 0 && j < end && roots[0] == kFrOne) {
    Fr d = lo[0];
    fr_sub_assign(d, hi[0]);
    fr_add_assign(lo[0], hi[0]);
    hi[0] = d;
    ++j;
  }
  for (; j < end; ++j) butterfly(lo[j], hi[j], roots[j * pass.step]);
}

std::size_t pair_count(std::size_t chunk_len, std::size_t gap, const PassRoots& pass) {
  if (gap > chunk_len) gap = chunk_len;
  return std::min({gap, chunk_len - gap, stepped_count(pass.roots.size(), pass.step)});
}

void butterflies(std::span<Fr> chunk, std::size_t gap, std::size_t chunks, std::size_t threads, const PassRoots& pass) {
  if (gap > chunk.size()) gap = chunk.size();
  const std::size_t pairs = pair_count(chunk.size(), gap, pass);
  Fr* lo = chunk.data();
  Fr* hi = chunk.data() + gap;
  if (gap > kParallelGap && chunks < threads) {
    std::size_t per_task = std::max<std::size_t>(kMinValuesPerTask / 2, (pairs + threads - 1) / threads);
    per_task = (per_task + 7) / 8 * 8;
    parallel_for(0, pairs, per_task,
                 [&](std::size_t begin, std::size_t end) { butterfly_range(lo, hi, pass, begin, end); });
  } else {
    butterfly_range(lo, hi, pass, 0, pairs);
  }
}

}  // namespace

void butterfly_io_fr(std::span<Fr> chunk, std::size_t gap, std::size_t chunks, std::size_t threads,
                     std::span<const Fr> roots, std::size_t step) {
  PassRoots pass{roots, step, {}};
  pack_roots(pass, pair_count(chunk.size(), gap, pass));
  butterflies(chunk, gap, chunks, threads, pass);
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
  const std::size_t threads = max_available_threads();

  std::span<const Fr> roots = t->roots();
  std::vector<Fr> compacted;
  std::size_t step = 1;
  for (std::size_t gap = n / 2; gap > 0; gap /= 2) {
    const std::size_t chunk = 2 * gap;
    const std::size_t chunks = n / chunk;
    if (chunks >= kCompactChunks) {
      // Later passes read a shrinking set of roots; packing them keeps them in cache.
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
    // Every chunk of a pass pairs with the same roots, so they are prepared once per pass.
    PassRoots pass{roots, step, {}};
    if (small_gap_pass(values, gap, pass)) continue;
    pack_roots(pass, pair_count(chunk, gap, pass));
    const std::size_t chunks_per_task = std::max<std::size_t>(1, kMinValuesPerTask / chunk);
    parallel_for(0, chunks, chunks_per_task, [&](std::size_t begin, std::size_t end) {
      for (std::size_t c = begin; c < end; ++c)
        butterflies(values.subspan(c * chunk, chunk), gap, chunks, threads, pass);
    });
  }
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
