// Points of a short Weierstrass curve y^2 = x^3 + b with a = 0, affine and Jacobian, and the
// group law shared by G1 (over Fq) and G2 (over Fq2). The formulas are the Explicit-Formulas
// Database's dbl-2009-l, add-2007-bl and madd-2007-bl for a = 0; they also fix which Jacobian
// representative each result has. Variable time: the point at infinity and equal inputs take
// their own branches.
#pragma once

#include <utility>
#include <vector>

#include "base/bit_iterator.h"
#include "base/invariant_stop.h"
#include "curve/coordinate_field.h"

namespace zuro {

template <class F>
struct AffinePoint {
  F x{};
  F y = CoordinateField<F>::one();
  // Set for the point at infinity, whose coordinates then mean nothing. Kept as a byte
  // because the GPU backend reads arrays of points raw.
  bool infinity = true;

  friend bool operator==(const AffinePoint& a, const AffinePoint& b) {
    return a.x == b.x && a.y == b.y && a.infinity == b.infinity;
  }
};

template <class F>
struct JacobianPoint {
  // The affine point is (x / z^2, y / z^3); zero exactly when z is zero.
  F x{};
  F y = CoordinateField<F>::one();
  F z{};

  bool is_zero() const { return CoordinateField<F>::is_zero(z); }
  friend bool operator==(const JacobianPoint&, const JacobianPoint&) = default;
};

namespace sw {

template <class F>
void double_in_place(JacobianPoint<F>& p) {
  using K = CoordinateField<F>;
  if (p.is_zero()) return;
  F a = p.x;
  K::square(a);
  F b = p.y;
  K::square(b);
  F c = b;
  K::square(c);
  F d = p.x;
  K::add(d, b);
  K::square(d);
  K::sub(d, a);
  K::sub(d, c);
  K::dbl(d);
  F e = a;
  K::dbl(e);
  K::add(e, a);
  F f = e;
  K::square(f);
  K::mul(p.z, p.y);
  K::dbl(p.z);
  p.x = f;
  F d2 = d;
  K::dbl(d2);
  K::sub(p.x, d2);
  F y3 = d;
  K::sub(y3, p.x);
  K::mul(y3, e);
  K::dbl(c);
  K::dbl(c);
  K::dbl(c);
  K::sub(y3, c);
  p.y = y3;
}

// The tail shared by both additions: X3 = r^2 - J - 2V and Y3 = r (V - X3) - 2 S1 J, the
// latter as one sum of two products.
template <class F>
std::pair<F, F> chord_xy(const F& r, const F& v, const F& j, const F& s1) {
  using K = CoordinateField<F>;
  F x3 = r;
  K::square(x3);
  K::sub(x3, j);
  F v2 = v;
  K::dbl(v2);
  K::sub(x3, v2);
  F v_minus_x3 = v;
  K::sub(v_minus_x3, x3);
  F minus_2s1 = s1;
  K::dbl(minus_2s1);
  minus_2s1 = K::neg(minus_2s1);
  return {x3, K::sum_of_two_products(r, v_minus_x3, minus_2s1, j)};
}

template <class F>
void add_assign(JacobianPoint<F>& p, const JacobianPoint<F>& q) {
  using K = CoordinateField<F>;
  if (p.is_zero()) {
    p = q;
    return;
  }
  if (q.is_zero()) return;
  F z1z1 = p.z;
  K::square(z1z1);
  F z2z2 = q.z;
  K::square(z2z2);
  F u1 = p.x;
  K::mul(u1, z2z2);
  F u2 = q.x;
  K::mul(u2, z1z1);
  F s1 = p.y;
  K::mul(s1, q.z);
  K::mul(s1, z2z2);
  F s2 = q.y;
  K::mul(s2, p.z);
  K::mul(s2, z1z1);
  if (u1 == u2 && s1 == s2) {
    double_in_place(p);
    return;
  }
  F h = u2;
  K::sub(h, u1);
  F i = h;
  K::dbl(i);
  K::square(i);
  F j = h;
  K::mul(j, i);
  F r = s2;
  K::sub(r, s1);
  K::dbl(r);
  F v = u1;
  K::mul(v, i);
  auto [x3, y3] = chord_xy(r, v, j, s1);
  F z3 = p.z;
  K::add(z3, q.z);
  K::square(z3);
  K::sub(z3, z1z1);
  K::sub(z3, z2z2);
  K::mul(z3, h);
  p.x = x3;
  p.y = y3;
  p.z = z3;
}

template <class F>
JacobianPoint<F> negate(const JacobianPoint<F>& q) {
  if (q.is_zero()) return q;
  return JacobianPoint<F>{q.x, CoordinateField<F>::neg(q.y), q.z};
}

template <class F>
void sub_assign(JacobianPoint<F>& p, const JacobianPoint<F>& q) {
  add_assign(p, negate(q));
}

template <class F>
void add_assign_mixed(JacobianPoint<F>& p, const AffinePoint<F>& q) {
  using K = CoordinateField<F>;
  if (q.infinity) return;
  if (p.is_zero()) {
    p = JacobianPoint<F>{q.x, q.y, K::one()};
    return;
  }
  F z1z1 = p.z;
  K::square(z1z1);
  F u2 = q.x;
  K::mul(u2, z1z1);
  F s2 = q.y;
  K::mul(s2, p.z);
  K::mul(s2, z1z1);
  if (p.x == u2 && p.y == s2) {
    double_in_place(p);
    return;
  }
  F h = u2;
  K::sub(h, p.x);
  F hh = h;
  K::square(hh);
  F i = hh;
  K::dbl(i);
  K::dbl(i);
  F j = h;
  K::mul(j, i);
  F r = s2;
  K::sub(r, p.y);
  K::dbl(r);
  F v = p.x;
  K::mul(v, i);
  auto [x3, y3] = chord_xy(r, v, j, p.y);
  F z3 = p.z;
  K::add(z3, h);
  K::square(z3);
  K::sub(z3, z1z1);
  K::sub(z3, hh);
  p.x = x3;
  p.y = y3;
  p.z = z3;
}

// y^2 = x^3 + b; the point at infinity counts as on the curve.
template <class F>
bool is_on_curve(const AffinePoint<F>& p, const F& b) {
  using K = CoordinateField<F>;
  if (p.infinity) return true;
  F lhs = p.y;
  K::square(lhs);
  F rhs = p.x;
  K::square(rhs);
  K::mul(rhs, p.x);
  K::add(rhs, b);
  return lhs == rhs;
}

template <class F>
AffinePoint<F> to_affine(const JacobianPoint<F>& p) {
  using K = CoordinateField<F>;
  if (p.is_zero()) return AffinePoint<F>{};
  if (p.z == K::one()) return AffinePoint<F>{p.x, p.y, false};
  auto zinv = K::inverse(p.z);
  if (!zinv) stop_on_broken_invariant(kUnwrapNoneMessage);
  F zinv2 = *zinv;
  K::square(zinv2);
  F x = p.x;
  K::mul(x, zinv2);
  F zinv3 = zinv2;
  K::mul(zinv3, *zinv);
  F y = p.y;
  K::mul(y, zinv3);
  return AffinePoint<F>{x, y, false};
}

// Montgomery's simultaneous inversion over the Z coordinates that are neither zero nor
// one: one field inversion for the whole sequence.
template <class F>
std::vector<AffinePoint<F>> batch_normalize(std::vector<JacobianPoint<F>> points) {
  using K = CoordinateField<F>;
  auto pending = [](const JacobianPoint<F>& p) { return !p.is_zero() && !(p.z == K::one()); };
  std::vector<F> prod;
  prod.reserve(points.size());
  F tmp = K::one();
  for (const auto& p : points) {
    if (!pending(p)) continue;
    K::mul(tmp, p.z);
    prod.push_back(tmp);
  }
  auto inv = K::inverse(tmp);
  if (!inv) stop_on_broken_invariant(kUnwrapNoneMessage);
  tmp = *inv;
  std::size_t k = prod.size();
  for (std::size_t idx = points.size(); idx-- > 0;) {
    auto& p = points[idx];
    if (!pending(p)) continue;
    --k;
    F paired = k == 0 ? K::one() : prod[k - 1];
    F next = tmp;
    K::mul(next, p.z);
    p.z = tmp;
    K::mul(p.z, paired);
    tmp = next;
  }
  std::vector<AffinePoint<F>> out;
  out.reserve(points.size());
  for (auto& p : points) {
    if (pending(p)) {
      F z2 = p.z;
      K::square(z2);
      K::mul(p.x, z2);
      K::mul(z2, p.z);
      K::mul(p.y, z2);
      p.z = K::one();
    }
    out.push_back(to_affine(p));
  }
  return out;
}

// Double-and-add over bits from the most significant down; zero bits before the first
// set bit cost nothing because doubling zero is a no-op.
template <class F>
JacobianPoint<F> mul_bits(const AffinePoint<F>& base, BitIterator bits) {
  JacobianPoint<F> result{};
  while (auto bit = bits.next()) {
    double_in_place(result);
    if (*bit) add_assign_mixed(result, base);
  }
  return result;
}

}  // namespace sw
}  // namespace zuro
