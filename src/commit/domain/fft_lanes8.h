// The forward FFT's passes on eight lanes: the whole vector is held in radix 2^52, eight
// elements per group (element e in group e / 8, lane e % 8), from the first pass to the last,
// so each value is converted once in and once out. Between passes values stay below 2r
// (reduced only on the way out), which spares a subtraction per butterfly.
#pragma once

#include "commit/domain/fr_lanes8.h"

#ifdef ZURO_COMMIT_FR_LANES8

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "field/fr.h"

namespace zuro::lanes8 {

class FftWorkspace {
 public:
  // Converts the values in, on the calling thread's pool. Their count must be a power of two,
  // at least 16.
  explicit FftWorkspace(std::span<const Fr> values);

  // Plans the next decimation-in-frequency pass: in every chunk of 2 gap values, pair j becomes
  // (x + y, (x - y) roots[j * step]). The roots must cover every pair.
  void add_pass(std::size_t gap, std::size_t chunks, std::span<const Fr> roots, std::size_t step);

  // Runs the planned passes on the calling thread's pool. Passes with fewer chunks than
  // `threads` run one after the other, their pairs spread over the pool when gap exceeds 1024;
  // from the first pass with at least `threads` chunks on, each of its chunks runs that pass
  // and all later ones by itself, since later chunks never cross it. Leaves every value
  // fully reduced.
  void run(std::size_t threads);

  // After `run`: writes the values back in the order they came in, or with every index's bits
  // reversed (value i to position bitreverse(i)), which needs at least 64 values.
  void store(std::span<Fr> out) const;
  void store_bit_reversed(std::span<Fr> out) const;

 private:
  struct Pass {
    std::size_t gap;
    std::size_t chunks;
    std::unique_ptr<Fr8[]> twiddles;  // pairs 8t .. 8t + 7 for a wide pass; one lane pattern otherwise
    bool unit;                        // every root is one (gap 1)
  };

  // Runs pass `p` on the chunks that lie inside groups [begin, end).
  void run_pass(const Pass& p, std::size_t begin, std::size_t end);

  // Left uninitialised until written: clearing it would cost as much as converting into it.
  std::size_t count_;
  std::unique_ptr<Fr8[]> groups_;
  std::vector<Pass> passes_;
};

}  // namespace zuro::lanes8

#endif
