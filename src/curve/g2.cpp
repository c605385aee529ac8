#include "curve/g2.h"

namespace zuro {

std::vector<G2Affine> g2_vec_into_affine(std::vector<G2Projective> points) {
  std::vector<G2Affine> out;
  out.reserve(points.size());
  for (const auto& p : points) out.push_back(g2_to_affine(p));
  return out;
}

Fq2 fq2_sum_of_products(std::span<const Fq2> a, std::span<const Fq2> b, std::size_t start, std::size_t end,
                        Fq2 initial) {
  for (std::size_t i = start; i < end; ++i) fq2_add_assign(initial, fq2_mul(a[i], b[i]));
  return initial;
}

}  // namespace zuro
