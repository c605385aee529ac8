#include "curve/glv.h"

#include <algorithm>
#include <array>
#include <utility>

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

// The interleaved loop over the digit vectors, each against its table, most significant
// position first.
template <class F, std::size_t M>
JacobianPoint<F> glv_loop(const std::array<std::vector<int32_t>, M>& digits,
                          const std::array<std::span<const AffinePoint<F>>, M>& tables) {
  JacobianPoint<F> acc{};
  std::size_t n = 0;
  for (const auto& d : digits) n = std::max(n, d.size());
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = 0; j < M; ++j) {
      if (i < digits[j].size()) add_table_entry(tables[j], digits[j][i], acc);
    }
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

std::vector<G2Affine> g2_psi_table(std::span<const G2Affine> points) {
  std::vector<G2Affine> out;
  out.reserve(points.size());
  for (const auto& p : points) out.push_back(g2_psi(p));
  return out;
}

void g2_add_table_entry(std::span<const G2Affine> table, int32_t d, G2Projective& acc) {
  add_table_entry<Fq2>(table, d, acc);
}

G1Projective g1_mul_glv(const G1Projective& p, const Fr& k) {
  GlvDigits split = glv_signed_digits(k);
  const std::array<std::vector<int32_t>, 2> digits{std::move(split.d1), std::move(split.d2)};
  const std::vector<G1Affine> t1 = odd_multiples(p);
  std::array<G1Affine, kTableSize> t2;
  for (std::size_t i = 0; i < kTableSize; ++i) t2[i] = g1_endomorphism(t1[i]);
  return glv_loop<Fq, 2>(digits, {t1, t2});
}

// Four digit vectors of about 64 positions against P, psi(P), psi^2(P), psi^3(P): half the
// doublings of the two-way split, for 24 images under psi (four base-field products each).
G2Projective g2_mul_glv(const G2Projective& p, const Fr& k) {
  const GlvPsiSplit split = glv_psi_split(k);
  std::array<std::vector<int32_t>, 4> digits;
  for (std::size_t j = 0; j < 4; ++j) {
    digits[j] = glv_wnaf_digits(fr_from_u64(split.parts[j]));
    if (split.negated) {
      for (int32_t& d : digits[j]) d = -d;
    }
  }
  std::array<std::vector<G2Affine>, 4> tables;
  tables[0] = odd_multiples(p);
  for (std::size_t j = 1; j < 4; ++j) tables[j] = g2_psi_table(tables[j - 1]);
  return glv_loop<Fq2, 4>(digits, {tables[0], tables[1], tables[2], tables[3]});
}

}  // namespace zuro
