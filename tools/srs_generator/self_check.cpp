#include "srs_generator/self_check.h"

#include <cstdio>
#include <cstdlib>

#include "base/os_random_source.h"
#include "base/thread_pool.h"
#include "commit/msm/msm.h"
#include "curve/g1_encoding.h"
#include "curve/g2_encoding.h"
#include "curve/glv.h"
#include "curve/pairing.h"
#include "field/fr_random.h"

namespace zuro::srsgen {

void fail_check(std::string_view what) {
  std::fprintf(stderr, "srs_generator: self-check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::exit(1);
}

namespace {

template <class Point, class Reader>
std::vector<Point> read_checked(std::span<const uint8_t> bytes, std::size_t offset, std::size_t stride,
                                std::size_t count, std::size_t size, Reader read) {
  std::vector<Point> points(count);
  parallel_for(0, count, 256, [&](std::size_t lo, std::size_t hi) {
    for (std::size_t i = lo; i < hi; ++i) {
      ByteCursor cursor(bytes.subspan(offset + i * stride, size));
      auto point = read(cursor);
      if (!point) fail_check("a point is not on the curve or not in the subgroup");
      points[i] = point.value();
    }
  });
  return points;
}

}  // namespace

std::vector<G1Affine> read_checked_g1(std::span<const uint8_t> bytes, std::size_t offset, std::size_t stride,
                                      std::size_t count) {
  return read_checked<G1Affine>(bytes, offset, stride, count, kG1UncompressedSize,
                                [](ByteCursor& c) { return read_g1_affine(c, Compress::No, Validate::Yes); });
}

std::vector<G2Affine> read_checked_g2(std::span<const uint8_t> bytes, std::size_t offset, std::size_t stride,
                                      std::size_t count) {
  return read_checked<G2Affine>(bytes, offset, stride, count, kG2UncompressedSize,
                                [](ByteCursor& c) { return read_g2_affine(c, Compress::No, Validate::Yes); });
}

bool differ_by_beta(std::span<const G1Affine> lower, std::span<const G1Affine> upper, const G2Affine& beta_h) {
  if (lower.size() != upper.size()) fail_check("mismatched point lists");
  OsRandomSource source;
  const std::vector<Uint256> weights = scalars_to_bigints(random_fr_vec(lower.size(), source));
  const G1Projective upper_sum = batched_msm(upper, weights);
  const G1Projective lower_sum = batched_msm(lower, weights);
  return pairing(upper_sum, G2_GENERATOR) == pairing(lower_sum, beta_h);
}

G1Affine g1_generator_times(const Fr& k) { return g1_to_affine(g1_mul_glv(g1_from_affine(kG1Generator), k)); }

bool g1_equal(const G1Affine& a, const G1Affine& b) {
  return a.infinity == b.infinity && (a.infinity || (a.x == b.x && a.y == b.y));
}

bool g2_equal(const G2Affine& a, const G2Affine& b) {
  return a.infinity == b.infinity && (a.infinity || (a.x == b.x && a.y == b.y));
}

}  // namespace zuro::srsgen
