// G1 of BLS12-377: points of y^2 = x^3 + 1 over Fq. Arrays of both forms cross into the GPU
// backend raw, so their layouts are fixed below.
#pragma once

#include <cstddef>
#include <vector>

#include "curve/short_weierstrass.h"
#include "field/fr.h"

namespace zuro {

using G1Affine = AffinePoint<Fq>;
using G1Projective = JacobianPoint<Fq>;

static_assert(sizeof(G1Affine) == 104 && offsetof(G1Affine, x) == 0 && offsetof(G1Affine, y) == 48 &&
              offsetof(G1Affine, infinity) == 96);
static_assert(sizeof(G1Projective) == 144 && offsetof(G1Projective, x) == 0 && offsetof(G1Projective, y) == 48 &&
              offsetof(G1Projective, z) == 96);

// The standard generator of the order-r subgroup.
inline constexpr G1Affine kG1Generator{
    mont::from_hex<FqConfig>(
        "0x008848defe740a67c8fc6225bf87ff5485951e2caa9d41bb188282c8bd37cb5cd5481512ffcd394eeab9b16eb21be9ef"),
    mont::from_hex<FqConfig>(
        "0x01914a69c5102eff1f674f5d30afeec4bd7fb348ca3e52d96d182ad44fb82305c2fe3d3634a9591afd82de55559c8ea6"),
    false};

inline G1Projective g1_zero() { return G1Projective{}; }
inline G1Projective g1_from_affine(const G1Affine& p) {
  return p.infinity ? G1Projective{} : G1Projective{p.x, p.y, kFqOne};
}
inline G1Affine g1_affine_neg(const G1Affine& p) { return p.infinity ? p : G1Affine{p.x, fq_neg(p.y), false}; }

inline void g1_double_in_place(G1Projective& p) { sw::double_in_place(p); }
inline void g1_add_assign(G1Projective& p, const G1Projective& q) { sw::add_assign(p, q); }
inline void g1_sub_assign(G1Projective& p, const G1Projective& q) { sw::sub_assign(p, q); }
inline void g1_add_assign_mixed(G1Projective& p, const G1Affine& q) { sw::add_assign_mixed(p, q); }
inline G1Affine g1_to_affine(const G1Projective& p) { return sw::to_affine(p); }
inline std::vector<G1Affine> g1_batch_normalize(std::vector<G1Projective> points) {
  return sw::batch_normalize(std::move(points));
}
inline G1Projective g1_mul_bits(const G1Affine& base, const Uint256& k) {
  return sw::mul_bits(base, BitIterator::without_leading_zeros(k.limbs));
}

inline bool g1_is_on_curve(const G1Affine& p) { return sw::is_on_curve(p, kFqOne); }

}  // namespace zuro
