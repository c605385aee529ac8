#include "curve/g2_prepared.h"

#include "base/bit_iterator.h"
#include "curve/pairing_constants.h"

namespace zuro {
namespace {

// Homogeneous projective point of the twist, (X/Z, Y/Z).
struct HomogeneousPoint {
  Fq2 x, y, z;
};

inline Fq2 triple(const Fq2& a) {
  Fq2 r = a;
  fq2_double_in_place(r);
  fq2_add_assign(r, a);
  return r;
}

// 3 b' t. Since b' = (0, beta) is 1/u, the product is (-5 (3 beta) t1, (3 beta) t0): two
// base-field products instead of a full Fq2 product, with the same value.
static_assert(G2_COEFF_B.c0.is_zero());
inline constexpr Fq kThreeBeta = [] {
  Fq r = G2_COEFF_B.c1;
  mont::double_in_place(r);
  mont::add_assign(r, G2_COEFF_B.c1);
  return r;
}();

inline Fq2 mul_by_three_b(const Fq2& t) {
  return Fq2{fq_mul_by_nonresidue(fq_mul(t.c1, kThreeBeta)), fq_mul(t.c0, kThreeBeta)};
}

// x / 2 for x below q: x or x + q, whichever is even, shifted right. Halving the held
// integer halves the value, so the result equals the product with 1/2.
inline Fq fq_halve(const Fq& x) {
  const auto& q = FqConfig::kModulus;
  const uint64_t odd = 0 - (x.limbs[0] & 1);
  std::array<uint64_t, 6> masked{};
  for (std::size_t i = 0; i < 6; ++i) masked[i] = q[i] & odd;
  std::array<uint64_t, 6> s{};
  uint64_t carry = 0;
  for (std::size_t i = 0; i < 6; ++i) s[i] = add_with_carry(x.limbs[i], masked[i], carry);
  Fq r;
  for (std::size_t i = 0; i < 5; ++i) r.limbs[i] = (s[i] >> 1) | (s[i + 1] << 63);
  r.limbs[5] = (s[5] >> 1) | (carry << 63);
  return r;
}

inline void halve(Fq2& a, const Fq&) {
  a.c0 = fq_halve(a.c0);
  a.c1 = fq_halve(a.c1);
}

// Tangent at R, R <- 2R (a = 0).
G2LineCoeffs doubling_step(HomogeneousPoint& r, const Fq& half) {
  Fq2 a = fq2_mul(r.x, r.y);
  halve(a, half);
  const Fq2 b = fq2_square(r.y);
  const Fq2 c = fq2_square(r.z);
  const Fq2 e = mul_by_three_b(c);
  const Fq2 f = triple(e);
  Fq2 g = b;
  fq2_add_assign(g, f);
  halve(g, half);
  Fq2 h = r.y;
  fq2_add_assign(h, r.z);
  fq2_square_in_place(h);
  fq2_sub_assign(h, b);
  fq2_sub_assign(h, c);
  Fq2 i = e;
  fq2_sub_assign(i, b);
  const Fq2 j = fq2_square(r.x);
  const Fq2 k = fq2_square(e);

  Fq2 b_minus_f = b;
  fq2_sub_assign(b_minus_f, f);
  r.x = fq2_mul(a, b_minus_f);
  r.y = fq2_square(g);
  fq2_sub_assign(r.y, triple(k));
  r.z = fq2_mul(b, h);
  return {fq2_neg(h), triple(j), i};
}

// Chord through R and Q, R <- R + Q.
G2LineCoeffs addition_step(HomogeneousPoint& r, const G2Affine& q) {
  Fq2 theta = r.y;
  fq2_sub_assign(theta, fq2_mul(q.y, r.z));
  Fq2 lambda = r.x;
  fq2_sub_assign(lambda, fq2_mul(q.x, r.z));
  const Fq2 c = fq2_square(theta);
  const Fq2 d = fq2_square(lambda);
  const Fq2 e = fq2_mul(lambda, d);
  const Fq2 f = fq2_mul(r.z, c);
  const Fq2 g = fq2_mul(r.x, d);
  Fq2 h = e;
  fq2_add_assign(h, f);
  Fq2 two_g = g;
  fq2_double_in_place(two_g);
  fq2_sub_assign(h, two_g);

  Fq2 g_minus_h = g;
  fq2_sub_assign(g_minus_h, h);
  Fq2 new_y = fq2_mul(theta, g_minus_h);
  fq2_sub_assign(new_y, fq2_mul(e, r.y));
  r.x = fq2_mul(lambda, h);
  r.y = new_y;
  fq2_mul_assign(r.z, e);

  Fq2 j = fq2_mul(theta, q.x);
  fq2_sub_assign(j, fq2_mul(lambda, q.y));
  return {lambda, fq2_neg(theta), j};
}

}  // namespace

G2Prepared g2_prepare_lines(const G2Affine& q) {
  G2Prepared out;
  if (q.infinity) return out;
  out.infinity = false;
  // 63 doublings and 6 additions: the list grows once past this.
  out.line_coeffs.reserve(64);
  const Fq half = fq_two_inverse();
  HomogeneousPoint r{q.x, q.y, kFq2One};
  auto bits = BitIterator::plain(kPairingXLimbs);
  bits.next();  // the top bit is the starting point itself
  while (const auto bit = bits.next()) {
    out.line_coeffs.push_back(doubling_step(r, half));
    if (*bit) out.line_coeffs.push_back(addition_step(r, q));
  }
  return out;
}

}  // namespace zuro
