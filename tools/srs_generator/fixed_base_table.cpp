#include "srs_generator/fixed_base_table.h"

#include <algorithm>

#include "base/thread_pool.h"

namespace zuro::srsgen {

namespace {

unsigned window_digit(const Uint256& k, unsigned bit, unsigned width) {
  const unsigned limb = bit / 64;
  const unsigned shift = bit % 64;
  if (limb >= 4) return 0;
  uint64_t v = k.limbs[limb] >> shift;
  if (shift + width > 64 && limb + 1 < 4) v |= k.limbs[limb + 1] << (64 - shift);
  return static_cast<unsigned>(v & ((uint64_t{1} << width) - 1));
}

}  // namespace

FixedBaseTable::FixedBaseTable(const G1Affine& base, unsigned window_bits)
    : window_bits_(window_bits), windows_((256 + window_bits - 1) / window_bits) {
  const std::size_t per_window = std::size_t{1} << window_bits_;
  table_.resize(windows_ * per_window);

  // The window bases 2^(w j) * base, by doubling.
  std::vector<G1Projective> bases_projective(windows_);
  G1Projective running = g1_from_affine(base);
  for (unsigned j = 0; j < windows_; ++j) {
    bases_projective[j] = running;
    for (unsigned b = 0; b < window_bits_; ++b) g1_double_in_place(running);
  }
  const std::vector<G1Affine> window_bases = g1_batch_normalize(std::move(bases_projective));

  // Each chunk starts from one scalar product and walks on by mixed additions.
  const std::size_t chunk = std::min<std::size_t>(per_window, 1024);
  parallel_for(0, table_.size(), chunk, [&](std::size_t lo, std::size_t hi) {
    const std::size_t j = lo / per_window;
    const uint64_t first = lo % per_window;
    G1Projective acc = g1_mul_bits(window_bases[j], Uint256{{first, 0, 0, 0}});
    std::vector<G1Projective> run;
    run.reserve(hi - lo);
    for (std::size_t i = lo; i < hi; ++i) {
      run.push_back(acc);
      g1_add_assign_mixed(acc, window_bases[j]);
    }
    const std::vector<G1Affine> affine = g1_batch_normalize(std::move(run));
    std::copy(affine.begin(), affine.end(), table_.begin() + static_cast<std::ptrdiff_t>(lo));
  });
}

G1Projective FixedBaseTable::mul(const Uint256& k) const {
  const std::size_t per_window = std::size_t{1} << window_bits_;
  G1Projective acc = g1_zero();
  for (unsigned j = 0; j < windows_; ++j) {
    const unsigned d = window_digit(k, j * window_bits_, window_bits_);
    if (d != 0) g1_add_assign_mixed(acc, table_[j * per_window + d]);
  }
  return acc;
}

}  // namespace zuro::srsgen
