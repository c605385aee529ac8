// Scalar multiplication on the G1 and G2 subgroups through endomorphisms. G1: k P = k1 P -
// k2 phi(P), with phi(x, y) = (beta x, y) acting as multiplication by lambda; each half is
// walked in window-5 digits against two eight-point affine tables, P, 3P, ..., 15P and their
// images under phi, in one loop of about 127 doublings. G2: the base-x0 digits of k against
// P and its images under psi (multiplication by x0), four tables in one loop of about 64
// doublings. Correct only for points of order r. Variable time: the digits choose table
// entries and skip additions.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "curve/g1.h"
#include "curve/g2.h"
#include "curve/glv_scalar.h"
#include "field/frobenius_coeffs.h"

namespace zuro {

// The primitive cube roots of unity in Fq that act as lambda: beta on G1, and beta^2 on
// each coefficient of x on G2.
inline constexpr Fq kG1GlvBeta =
    mont::from_hex<FqConfig>("0x9b3af05dd14f6ec619aaf7d34594aabc5ed1347970dec00452217cc900000008508c00000000001");
inline constexpr Fq kG2GlvBeta = mont::from_hex<FqConfig>(
    "0x1ae3a4617c510eabc8756ba8f8c524eb8882a75cc9bc8e359064ee822fb5bffd1e945779fffffffffffffffffffffff");

static_assert(kG1GlvBeta.limbs == std::array<uint64_t, 6>{0xdacd106da5847973, 0xd8fe2454bac2a79a, 0x1ada4fd6fd832edc,
                                                          0xfb9868449d150908, 0xd63eb8aeea32285e, 0x0167d6a36f873fd0});
static_assert(kG2GlvBeta.limbs == std::array<uint64_t, 6>{0x2c766f925a7b8727, 0x03d7f6b0253d58b5, 0x838ec0deec122131,
                                                          0xbd5eb3e9f658bb10, 0x6942bd126ed3e52e, 0x01673786dd04ed6a});
static_assert(!(kG1GlvBeta == kFqOne) && mont::square(kG1GlvBeta) == kG2GlvBeta && [] {
  Fq cube = kG2GlvBeta;
  mont::mul_assign(cube, kG1GlvBeta);
  return cube == kFqOne;
}());

inline G1Affine g1_endomorphism(const G1Affine& p) { return G1Affine{fq_mul(p.x, kG1GlvBeta), p.y, p.infinity}; }
inline G2Affine g2_endomorphism(const G2Affine& p) {
  return G2Affine{Fq2{fq_mul(p.x.c0, kG2GlvBeta), fq_mul(p.x.c1, kG2GlvBeta)}, p.y, p.infinity};
}

// phi applied to each point.
std::vector<G2Affine> g2_endomorphism_table(std::span<const G2Affine> points);

// psi = untwist, Frobenius, twist: (x, y) -> (cx conj(x), cy conj(y)) with cx = u^((q-1)/3)
// and cy = u^((q-1)/2), both in Fq (u^2 = -5, q = 1 mod 12). On the order-r subgroup of G2
// it acts as multiplication by q mod r = x0.
inline constexpr Fq kG2PsiCx = frobenius_detail::kPowersOfG[2];
inline constexpr Fq kG2PsiCy = frobenius_detail::kPowersOfG[3];
inline constexpr Fq kG2PsiMinusCx = mont::neg(kG2PsiCx);
inline constexpr Fq kG2PsiMinusCy = mont::neg(kG2PsiCy);

inline G2Affine g2_psi(const G2Affine& p) {
  return G2Affine{Fq2{fq_mul(p.x.c0, kG2PsiCx), fq_mul(p.x.c1, kG2PsiMinusCx)},
                  Fq2{fq_mul(p.y.c0, kG2PsiCy), fq_mul(p.y.c1, kG2PsiMinusCy)}, p.infinity};
}

// psi applied to each point.
std::vector<G2Affine> g2_psi_table(std::span<const G2Affine> points);

// acc += sign(d) table[|d| >> 1]; nothing for d = 0.
void g2_add_table_entry(std::span<const G2Affine> table, int32_t d, G2Projective& acc);

// k P for P in the order-r subgroup; the result is left unnormalised.
G1Projective g1_mul_glv(const G1Projective& p, const Fr& k);
G2Projective g2_mul_glv(const G2Projective& p, const Fr& k);

}  // namespace zuro
