// The twisted Edwards curve -x^2 + y^2 = 1 + 3021 x^2 y^2 over Fr, which carries reward
// addresses. Points are kept in extended coordinates; a = -1 is a square and d = 3021 is not,
// so the formulas below are complete on the curve and never produce Z = 0.
#pragma once

#include "field/bigint.h"
#include "field/fr.h"

namespace zuro {

// x, y and t = x y.
struct EdwardsAffine {
  Fr x;
  Fr y;
  Fr t;
  friend bool operator==(const EdwardsAffine&, const EdwardsAffine&) = default;
};

// (X/Z, Y/Z) with T = X Y / Z.
struct EdwardsProjective {
  Fr x;
  Fr y;
  Fr t;
  Fr z;
  friend bool operator==(const EdwardsProjective&, const EdwardsProjective&) = default;
};

inline constexpr Fr kEdwardsCoeffD = mont::from_hex<FrConfig>("0xbcd");  // 3021
static_assert(kEdwardsCoeffD == Fr{{0xd047ffffffff5e30, 0xf0a91026ffff57d2, 0x09013f560d102582, 0x09fd242ca7be5700}});

// Order n of the prime subgroup, a plain integer. It sits well below r, and its 251 bits
// leave five leading zeros that the subgroup check still walks.
inline constexpr Uint256 kEdwardsSubgroupOrder{
    {0xb95aee9ac33fd9ff, 0x5293a3afc43c8afe, 0x982d1347970dec00, 0x04aad957a68b2955}};
static_assert(kEdwardsSubgroupOrder ==
              bigint_from_hex<4>("0x04aad957a68b2955982d1347970dec005293a3afc43c8afeb95aee9ac33fd9ff"));
static_assert(bigint_less(kEdwardsSubgroupOrder, kFrModulus));
static_assert(kEdwardsSubgroupOrder[3] >> 59 == 0 && kEdwardsSubgroupOrder[3] >> 58 == 1);
static_assert(!kEdwardsSubgroupOrder.is_even());

inline constexpr EdwardsAffine kEdwardsAffineIdentity{kFrZero, kFrOne, kFrZero};
inline constexpr EdwardsProjective kEdwardsIdentity{kFrZero, kFrOne, kFrZero, kFrOne};

inline EdwardsProjective edwards_from_affine(const EdwardsAffine& p) {
  return EdwardsProjective{p.x, p.y, fr_mul(p.x, p.y), kFrOne};
}

// X = 0, Y = Z != 0, T = 0. (0, 0, 0, 0) is not the identity.
inline bool edwards_is_identity(const EdwardsProjective& p) {
  return p.x.is_zero() && p.y == p.z && !p.y.is_zero() && p.t.is_zero();
}

// p += q with q's Z taken as one (madd-2008-hwcd). q.t must be q.x q.y.
inline void edwards_add_assign_mixed(EdwardsProjective& p, const EdwardsAffine& q) {
  Fr a = fr_mul(p.x, q.x);
  Fr b = fr_mul(p.y, q.y);
  Fr c = fr_mul(kEdwardsCoeffD, p.t);
  fr_mul_in_place(c, q.t);
  const Fr& d = p.z;
  Fr e = p.x;
  fr_add_assign(e, p.y);
  Fr sum_q = q.x;
  fr_add_assign(sum_q, q.y);
  fr_mul_in_place(e, sum_q);
  fr_sub_assign(e, a);
  fr_sub_assign(e, b);
  Fr f = d;
  fr_sub_assign(f, c);
  Fr g = d;
  fr_add_assign(g, c);
  // H = B - a A with a = -1.
  Fr h = b;
  fr_sub_assign(h, fr_neg(a));

  p.x = fr_mul(e, f);
  p.y = fr_mul(g, h);
  p.t = fr_mul(e, h);
  p.z = fr_mul(f, g);
}

// p = 2 p (dbl-2008-hwcd); the old T is not read.
inline void edwards_double_in_place(EdwardsProjective& p) {
  Fr a = fr_square(p.x);
  Fr b = fr_square(p.y);
  Fr c = fr_square(p.z);
  fr_add_assign(c, c);
  Fr d = fr_neg(a);  // a A with a = -1
  Fr e = p.x;
  fr_add_assign(e, p.y);
  fr_square_in_place(e);
  fr_sub_assign(e, a);
  fr_sub_assign(e, b);
  Fr g = d;
  fr_add_assign(g, b);
  Fr f = g;
  fr_sub_assign(f, c);
  Fr h = d;
  fr_sub_assign(h, b);

  p.x = fr_mul(e, f);
  p.y = fr_mul(g, h);
  p.t = fr_mul(e, h);
  p.z = fr_mul(f, g);
}

// n q is the identity; walks all 256 bits of n, leading zeros included.
bool edwards_is_in_subgroup(const EdwardsAffine& q);

// The identity maps to (0, 1, 0); Z = 1 is copied without an inversion. Z = 0 cannot come out
// of the formulas above and stops the process.
EdwardsAffine edwards_to_affine(const EdwardsProjective& p);

}  // namespace zuro
