#include "curve/glv.h"

#include <algorithm>

#include "base/invariant_stop.h"

namespace zuro {
namespace {

constexpr std::size_t kTableSize = 8;

// P, 3P, ..., 15P in affine form with a single inversion. The mixed additions need 2P in
// affine form; instead of inverting its Z, the walk runs on the isomorphic curve
// y^2 = x^3 + b Z^6 (Z = z(2P)), where (x, y) -> (x Z^2, y Z^3) maps 2P to the affine point
// (X2, Y2) and the a = 0 addition formulas are the same. A point (X, Y, Z') found there is
// (X, Y, Z' Z) on ours. Affine coordinates are canonical, so the table is the same as with
// an affine 2P.
template <class F>
std::vector<AffinePoint<F>> odd_multiples(const JacobianPoint<F>& p) {
  using K = CoordinateField<F>;
  JacobianPoint<F> doubled = p;
  sw::double_in_place(doubled);
  const AffinePoint<F> d{doubled.x, doubled.y, false};
  const F& z = doubled.z;
  F z2 = z;
  K::square(z2);
  F z3 = z2;
  K::mul(z3, z);
  JacobianPoint<F> walk = p;
  K::mul(walk.x, z2);
  K::mul(walk.y, z3);
  std::vector<JacobianPoint<F>> multiples(kTableSize);
  multiples[0] = p;
  for (std::size_t i = 1; i < kTableSize; ++i) {
    sw::add_assign_mixed(walk, d);
    multiples[i] = walk;
    K::mul(multiples[i].z, z);
  }
  return sw::batch_normalize(std::move(multiples));
}

template <class F>
inline void add_table_entry(std::span<const AffinePoint<F>> table, int32_t d, JacobianPoint<F>& acc) {
  if (d == 0) return;
  const std::size_t index = static_cast<std::size_t>(d < 0 ? -d : d) >> 1;
  if (index >= table.size()) stop_on_index_out_of_bounds(table.size(), index);
  const AffinePoint<F>& entry = table[index];
  if (d > 0) {
    sw::add_assign_mixed(acc, entry);
  } else {
    sw::add_assign_mixed(acc, AffinePoint<F>{entry.x, CoordinateField<F>::neg(entry.y), entry.infinity});
  }
}

// The interleaved loop over both digit vectors, most significant position first.
template <class F>
JacobianPoint<F> glv_loop(const GlvDigits& digits, std::span<const AffinePoint<F>> t1,
                          std::span<const AffinePoint<F>> t2) {
  JacobianPoint<F> acc{};
  const std::size_t n = std::max(digits.d1.size(), digits.d2.size());
  for (std::size_t i = n; i-- > 0;) {
    if (i < digits.d1.size()) add_table_entry(t1, digits.d1[i], acc);
    if (i < digits.d2.size()) add_table_entry(t2, digits.d2[i], acc);
    if (i != 0) sw::double_in_place(acc);
  }
  return acc;
}

}  // namespace

std::vector<G2Affine> g2_endomorphism_table(std::span<const G2Affine> points) {
  std::vector<G2Affine> out;
  out.reserve(points.size());
  for (const auto& p : points) out.push_back(g2_endomorphism(p));
  return out;
}

void g2_add_table_entry(std::span<const G2Affine> table, int32_t d, G2Projective& acc) {
  add_table_entry<Fq2>(table, d, acc);
}

G1Projective g1_mul_glv(const G1Projective& p, const Fr& k) {
  const GlvDigits digits = glv_signed_digits(k);
  const std::vector<G1Affine> t1 = odd_multiples(p);
  std::array<G1Affine, kTableSize> t2;
  for (std::size_t i = 0; i < kTableSize; ++i) t2[i] = g1_endomorphism(t1[i]);
  return glv_loop<Fq>(digits, t1, t2);
}

G2Projective g2_mul_glv(const G2Projective& p, const Fr& k) {
  const GlvDigits digits = glv_signed_digits(k);
  const std::vector<G2Affine> t1 = odd_multiples(p);
  const std::vector<G2Affine> t2 = g2_endomorphism_table(t1);
  return glv_loop<Fq2>(digits, t1, t2);
}

}  // namespace zuro
