#include "commit/domain/fft_lanes8.h"

#ifdef ZURO_COMMIT_FR_LANES8

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/thread_pool.h"
#include "commit/domain/derange.h"
#include "commit/domain/fft_passes.h"

namespace zuro::lanes8 {

namespace {

using fft_passes::kParallelGap;
// Scheduling only: groups of eight values per task.
constexpr std::size_t kGroupsPerTask = 256;

// (x, y) -> (x + y, (x - y) w), inputs and outputs below 2r.
[[gnu::always_inline]] inline void butterfly(Fr8& x, Fr8& y, const Fr8& w) {
  const Fr8 d = sub_plus_multiple<2>(x, y);
  x = add_lazy(x, y);
  y = mont_mul_lazy(d, w);
}

// (x, y) -> (x + y, x - y), inputs and outputs below 2r.
[[gnu::always_inline]] inline void butterfly_unit(Fr8& x, Fr8& y) {
  Fr8 d = sub_plus_multiple<2>(x, y);
  subtract_multiple_if_at_least<2>(d);
  x = add_lazy(x, y);
  y = d;
}

// How the lanes of two neighbouring groups pair up in a pass with gap 4, 2 or 1: `lo` and `hi`
// gather the pairs' first and second values, `first` and `second` put them back.
struct LaneSplit {
  __m512i lo, hi, first, second;
};

LaneSplit lane_split(std::size_t gap) {
  switch (gap) {
    case 4:
      return {_mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11), _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15),
              _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11), _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15)};
    case 2:
      return {_mm512_setr_epi64(0, 1, 4, 5, 8, 9, 12, 13), _mm512_setr_epi64(2, 3, 6, 7, 10, 11, 14, 15),
              _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15)};
    default:
      return {_mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15),
              _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11), _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15)};
  }
}

// Transposes eight registers seen as an 8 x 8 matrix of words (row i = register i).
inline void transpose8x8(__m512i r[8]) {
  const __m512i lo1 = _mm512_setr_epi64(0, 8, 2, 10, 4, 12, 6, 14), hi1 = _mm512_setr_epi64(1, 9, 3, 11, 5, 13, 7, 15);
  const __m512i lo2 = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13), hi2 = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
  const __m512i lo4 = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11), hi4 = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
  __m512i a[8], b[8];
  for (int i = 0; i < 8; i += 2) {
    a[i] = _mm512_permutex2var_epi64(r[i], lo1, r[i + 1]);
    a[i + 1] = _mm512_permutex2var_epi64(r[i], hi1, r[i + 1]);
  }
  for (int i = 0; i < 8; i += 4) {
    for (int j = 0; j < 2; ++j) {
      b[i + j] = _mm512_permutex2var_epi64(a[i + j], lo2, a[i + j + 2]);
      b[i + j + 2] = _mm512_permutex2var_epi64(a[i + j], hi2, a[i + j + 2]);
    }
  }
  for (int j = 0; j < 4; ++j) {
    r[j] = _mm512_permutex2var_epi64(b[j], lo4, b[j + 4]);
    r[j + 4] = _mm512_permutex2var_epi64(b[j], hi4, b[j + 4]);
  }
}

constexpr std::size_t reverse3(std::size_t k) { return ((k & 1) << 2) | (k & 2) | ((k >> 2) & 1); }

}  // namespace

FftWorkspace::FftWorkspace(std::span<const Fr> values)
    : count_(values.size() / 8), groups_(std::make_unique_for_overwrite<Fr8[]>(count_)) {
  parallel_for(0, count_, kGroupsPerTask, [&](std::size_t begin, std::size_t end) {
    for (std::size_t g = begin; g < end; ++g) groups_[g] = load(values.data() + 8 * g);
  });
}

void FftWorkspace::add_pass(std::size_t gap, std::size_t chunks, std::span<const Fr> roots, std::size_t step) {
  const std::size_t count = gap >= 8 ? gap / 8 : 1;
  Pass p{gap, chunks, std::make_unique_for_overwrite<Fr8[]>(count), gap == 1 && roots[0] == kFrOne};
  if (gap >= 8) {
    auto pack = [&](std::size_t begin, std::size_t end) {
      for (std::size_t t = begin; t < end; ++t) {
        std::array<Fr, 8> w;
        for (std::size_t i = 0; i < 8; ++i) w[i] = roots[(8 * t + i) * step];
        p.twiddles[t] = twiddle_vector(w);
      }
    };
    if (count <= kGroupsPerTask / 4) {
      pack(0, count);
    } else {
      parallel_for(0, count, kGroupsPerTask / 4, pack);
    }
  } else {
    std::array<Fr, 8> w;
    for (std::size_t i = 0; i < 8; ++i) w[i] = roots[(i % gap) * step];
    p.twiddles[0] = twiddle_vector(w);
  }
  passes_.push_back(std::move(p));
}

void FftWorkspace::run_pass(const Pass& p, std::size_t begin, std::size_t end) {
  if (p.gap >= 8) {
    // Pairs lie in the same lanes of groups gap / 8 apart.
    const std::size_t half = p.gap / 8;
    for (std::size_t c = begin; c < end; c += 2 * half) {
      Fr8* lo = groups_.get() + c;
      Fr8* hi = lo + half;
      for (std::size_t t = 0; t < half; ++t) butterfly(lo[t], hi[t], p.twiddles[t]);
    }
    return;
  }
  // A chunk lies inside one group: each pair of neighbouring groups is split into first and
  // second values, transformed and put back.
  const LaneSplit split = lane_split(p.gap);
  const Fr8 w = p.twiddles[0];
  for (std::size_t g = begin; g < end; g += 2) {
    Fr8& a = groups_[g];
    Fr8& b = groups_[g + 1];
    Fr8 x = permute_lanes(a, split.lo, b);
    Fr8 y = permute_lanes(a, split.hi, b);
    if (p.unit) {
      butterfly_unit(x, y);
    } else {
      butterfly(x, y, w);
    }
    a = permute_lanes(x, split.first, y);
    b = permute_lanes(x, split.second, y);
  }
}

void FftWorkspace::run(std::size_t threads) {
  std::size_t q = 0;
  for (; q < passes_.size() && passes_[q].chunks < threads; ++q) {
    const Pass& p = passes_[q];
    const std::size_t chunk = std::max<std::size_t>(2 * p.gap / 8, 2);  // groups, whole pairs of groups
    if (p.gap > kParallelGap) {
      // Few long chunks: split each chunk's pairs.
      const std::size_t half = p.gap / 8;
      const std::size_t per_task = std::max(kGroupsPerTask / 2, (half + threads - 1) / threads);
      parallel_for(0, p.chunks, 1, [&](std::size_t c0, std::size_t c1) {
        for (std::size_t c = c0; c < c1; ++c) {
          parallel_for(0, half, per_task, [&](std::size_t t0, std::size_t t1) {
            Fr8* lo = groups_.get() + c * chunk;
            Fr8* hi = lo + half;
            for (std::size_t t = t0; t < t1; ++t) butterfly(lo[t], hi[t], p.twiddles[t]);
          });
        }
      });
    } else {
      parallel_for(0, count_ / chunk, 1, [&](std::size_t c0, std::size_t c1) { run_pass(p, c0 * chunk, c1 * chunk); });
    }
  }
  // Every chunk of pass q (at least two groups) takes all the remaining passes at once, then
  // brings its values below r while they are still in cache.
  const std::size_t region = q < passes_.size() ? std::max<std::size_t>(2 * passes_[q].gap / 8, 2) : kGroupsPerTask;
  parallel_for(0, count_, region, [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = q; p < passes_.size(); ++p) run_pass(passes_[p], begin, end);
    for (std::size_t g = begin; g < end; ++g) reduce_once(groups_[g]);
  });
}

void FftWorkspace::store(std::span<Fr> out) const {
  parallel_for(0, count_, kGroupsPerTask, [&](std::size_t begin, std::size_t end) {
    for (std::size_t g = begin; g < end; ++g) lanes8::store(out.data() + 8 * g, groups_[g]);
  });
}

// With n = 2^L values and m = n / 8 groups, position 8g + k takes value
// reverse3(k) m + rb, rb = g with its L - 3 bits reversed: lane rb % 8 of group
// reverse3(k) m / 8 + rb / 8. The eight output groups with rb / 8 = Q therefore read lane rb % 8
// of the eight groups reverse3(k) m / 8 + Q, k = 0..7: one 8 x 8 transpose per limb.
void FftWorkspace::store_bit_reversed(std::span<Fr> out) const {
  const std::size_t m = count_;
  const uint32_t bits = ceil_log2(m);  // L - 3
  const std::size_t blocks = m / 8;
  parallel_for(0, blocks, kGroupsPerTask / 8, [&](std::size_t begin, std::size_t end) {
    for (std::size_t block = begin; block < end; ++block) {
      const Fr8* rows[8];
      for (std::size_t k = 0; k < 8; ++k) rows[k] = &groups_[reverse3(k) * blocks + block];
      Fr8 cols[8];
      for (int limb = 0; limb < 5; ++limb) {
        __m512i r[8];
        for (int k = 0; k < 8; ++k) r[k] = rows[k]->l[limb];
        transpose8x8(r);
        for (int lane = 0; lane < 8; ++lane) cols[lane].l[limb] = r[lane];
      }
      for (std::size_t lane = 0; lane < 8; ++lane) {
        const std::size_t g = static_cast<std::size_t>(reverse_bits_u64(8 * block + lane) >> (64 - bits));
        lanes8::store(out.data() + 8 * g, cols[lane]);
      }
    }
  });
}

}  // namespace zuro::lanes8

#endif
