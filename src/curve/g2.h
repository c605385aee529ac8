// G2 of BLS12-377: points of the sextic twist y^2 = x^3 + b' over Fq2, b' = 1/u = (0, -1/5).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "curve/short_weierstrass.h"
#include "field/fr.h"

namespace zuro {

using G2Affine = AffinePoint<Fq2>;
using G2Projective = JacobianPoint<Fq2>;

static_assert(sizeof(G2Affine) == 200 && offsetof(G2Affine, infinity) == 192);
static_assert(sizeof(G2Projective) == 288);

inline constexpr Fq2 G2_COEFF_B{
    kFqZero, mont::from_hex<FqConfig>(
                 "0x010222f6db0fd6f343bd03737460c589dc7b4f91cd5fd889129207b63c6bf8000dd39e5c1ccccccd1c9ed9999999999a")};
static_assert(G2_COEFF_B.c1.limbs == std::array<uint64_t, 6>{0x8072266666666685, 0x8df55926899999a9, 0x7fe4561ad64f34cf,
                                                             0xb95da6d8b6e4f01b, 0x4b747cccfc142743,
                                                             0x0039c3fa70f49f43});

inline constexpr G2Affine G2_GENERATOR{
    Fq2{mont::from_hex<FqConfig>(
            "0x11bbccbc09fa5704c0630eb039cb265d4cd4216235bdca3a8047d6cd514ce8bda8f1322efb9bd13573a2a2b87b4c87f"),
        mont::from_hex<FqConfig>(
            "0x8aba5e022d57b3248b9ce9d8b65adb969209141ca569aa1af086715e39b591083bab0e662f0ff1df419ecdd036b22e")},
    Fq2{mont::from_hex<FqConfig>(
            "0x31118d7f86ddae568d4b4ad1b72180a98939271d79d69017ac66e0c852d60de1b49a6d2cd94a06ae47f1e13b6e045"),
        mont::from_hex<FqConfig>(
            "0x37213c02e1a08e191456b96da834eba704bc95c7ec1c02b983de12bb53fdaa05ce74a9f32e6fa3cb33cae7de3a2859")},
    false};

inline G2Projective g2_zero() { return G2Projective{}; }
inline G2Projective g2_from_affine(const G2Affine& p) {
  return p.infinity ? G2Projective{} : G2Projective{p.x, p.y, kFq2One};
}

inline void g2_double_in_place(G2Projective& p) { sw::double_in_place(p); }
inline void g2_add_assign(G2Projective& p, const G2Projective& q) { sw::add_assign(p, q); }
inline void g2_sub_assign(G2Projective& p, const G2Projective& q) { sw::sub_assign(p, q); }
inline void g2_add_assign_mixed(G2Projective& p, const G2Affine& q) { sw::add_assign_mixed(p, q); }
inline G2Affine g2_to_affine(const G2Projective& p) { return sw::to_affine(p); }
inline std::vector<G2Affine> g2_batch_normalize(std::vector<G2Projective> points) {
  return sw::batch_normalize(std::move(points));
}
std::vector<G2Affine> g2_vec_into_affine(std::vector<G2Projective> points);
inline G2Projective g2_mul_bits(const G2Affine& base, BitIterator bits) { return sw::mul_bits(base, bits); }

// initial + sum of a[i] * b[i] for i in [start, end).
Fq2 fq2_sum_of_products(std::span<const Fq2> a, std::span<const Fq2> b, std::size_t start, std::size_t end,
                        Fq2 initial);

inline bool g2_is_on_curve(const G2Affine& p) { return sw::is_on_curve(p, G2_COEFF_B); }

}  // namespace zuro
