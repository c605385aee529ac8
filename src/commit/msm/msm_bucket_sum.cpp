#include "commit/msm/msm_bucket_sum.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "field/fq_lanes8.h"

namespace zuro {
namespace {

// Below this many buckets the segments are too short to pay for filling the lanes and
// combining them.
constexpr std::size_t kMinLaneBuckets = 64;

#ifdef ZURO_FIELD_FQ_LANES8

namespace lanes = fq_lanes8;
using lanes::Fq8;

// k p by doubling and adding, for the small segment length; from k's top bit, as doubling
// zero gains nothing.
G1Projective times(const G1Projective& p, uint64_t k) {
  G1Projective r = g1_zero();
  for (int bit = std::bit_width(k) - 1; bit >= 0; --bit) {
    g1_double_in_place(r);
    if ((k >> bit) & 1) g1_add_assign(r, p);
  }
  return r;
}

// A point as (X, Y, ZZ, ZZZ) with x = X / ZZ, y = Y / ZZZ and ZZ^3 = ZZZ^2; at infinity exactly
// where ZZ is zero. Additions cost fewer products than in Jacobian coordinates.
struct Xyzz {
  Fq x, y, zz, zzz;
};

struct Xyzz8 {
  Fq8 x, y, zz, zzz;
};

// z = ZZZ / ZZ has z^2 = ZZ and z^3 = ZZZ, so scaling by ZZZ gives Jacobian coordinates
// without an inversion: (X ZZ^2, Y ZZZ^2, ZZZ). Infinity (ZZZ zero) maps to z zero.
G1Projective to_jacobian(const Xyzz& p) {
  return G1Projective{fq_mul(p.x, fq_square(p.zz)), fq_mul(p.y, fq_square(p.zzz)), p.zzz};
}

Xyzz from_jacobian(const G1Projective& p) {
  const Fq zz = fq_square(p.z);
  return Xyzz{p.x, p.y, zz, fq_mul(zz, p.z)};
}

void store8(const Xyzz8& v, Xyzz out[8]) {
  Fq *x[8], *y[8], *zz[8], *zzz[8];
  for (int l = 0; l < 8; ++l) {
    x[l] = &out[l].x;
    y[l] = &out[l].y;
    zz[l] = &out[l].zz;
    zzz[l] = &out[l].zzz;
  }
  lanes::store(x, v.x);
  lanes::store(y, v.y);
  lanes::store(zz, v.zz);
  lanes::store(zzz, v.zzz);
}

Xyzz8 load8(const Xyzz in[8]) {
  const Fq *x[8], *y[8], *zz[8], *zzz[8];
  for (int l = 0; l < 8; ++l) {
    x[l] = &in[l].x;
    y[l] = &in[l].y;
    zz[l] = &in[l].zz;
    zzz[l] = &in[l].zzz;
  }
  return Xyzz8{lanes::load(x), lanes::load(y), lanes::load(zz), lanes::load(zzz)};
}

// What the lanes read for a bucket that adds nothing.
const G1Affine kNothing{kFqZero, kFqZero, true};

// p := p + q[l] in every lane l outside `skip`, q[l] affine with coordinates (x, y) in the
// lanes; a lane at infinity takes q[l]. A lane whose sum has q[l]'s x (a doubling or a
// cancellation, rare) is redone on its own in Jacobian coordinates.
void add_affine(Xyzz8& p, const Fq8& x, const Fq8& y, __mmask8 skip, const G1Affine* const q[8], const Fq8& one) {
  // Values that only feed products stay lazy (below 3q); P is reduced for its zero test.
  const __mmask8 at_infinity = lanes::is_zero(p.zz);
  const Fq8 P = lanes::sub(lanes::mul(x, p.zz), p.x);
  const Fq8 R = lanes::sub_lazy<1>(lanes::mul_lazy(y, p.zzz), p.y);
  const Fq8 PP = lanes::square_lazy(P);
  const Fq8 PPP = lanes::mul(P, PP);
  const Fq8 Q = lanes::mul(p.x, PP);
  const Fq8 X3 = lanes::sub(lanes::sub(lanes::square(R), PPP), lanes::dbl(Q));
  const Fq8 Y3 = lanes::sub(lanes::mul(R, lanes::sub_lazy<1>(Q, X3)), lanes::mul(p.y, PPP));
  const Fq8 ZZ3 = lanes::mul(p.zz, PP);
  const Fq8 ZZZ3 = lanes::mul(p.zzz, PPP);
  const __mmask8 same_x = lanes::is_zero(P) & static_cast<__mmask8>(~(skip | at_infinity));

  Xyzz8 next;
  next.x = lanes::select(skip, lanes::select(at_infinity, X3, x), p.x);
  next.y = lanes::select(skip, lanes::select(at_infinity, Y3, y), p.y);
  next.zz = lanes::select(skip, lanes::select(at_infinity, ZZ3, one), p.zz);
  next.zzz = lanes::select(skip, lanes::select(at_infinity, ZZZ3, one), p.zzz);
  if (same_x != 0) {
    Xyzz before[8], after[8];
    store8(p, before);
    store8(next, after);
    for (int l = 0; l < 8; ++l) {
      if (((same_x >> l) & 1) == 0) continue;
      G1Projective j = to_jacobian(before[l]);
      g1_add_assign_mixed(j, *q[l]);
      after[l] = from_jacobian(j);
    }
    next = load8(after);
  }
  p = next;
}

// p := p + q lane by lane; lanes where either is at infinity take the other, and lanes with
// equal x are redone on their own as above.
void add_xyzz(Xyzz8& p, const Xyzz8& q) {
  const __mmask8 q_infinity = lanes::is_zero(q.zz);
  if (q_infinity == 0xff) return;
  const __mmask8 p_infinity = lanes::is_zero(p.zz);
  // Lazy where only products read the value, as in add_affine.
  const Fq8 U1 = lanes::mul(p.x, q.zz);
  const Fq8 U2 = lanes::mul(q.x, p.zz);
  const Fq8 S1 = lanes::mul(p.y, q.zzz);
  const Fq8 S2 = lanes::mul_lazy(q.y, p.zzz);
  const Fq8 P = lanes::sub(U2, U1);
  const Fq8 R = lanes::sub_lazy<1>(S2, S1);
  const Fq8 PP = lanes::square_lazy(P);
  const Fq8 PPP = lanes::mul(P, PP);
  const Fq8 Q = lanes::mul(U1, PP);
  const Fq8 X3 = lanes::sub(lanes::sub(lanes::square(R), PPP), lanes::dbl(Q));
  const Fq8 Y3 = lanes::sub(lanes::mul(R, lanes::sub_lazy<1>(Q, X3)), lanes::mul(S1, PPP));
  const Fq8 ZZ3 = lanes::mul(lanes::mul_lazy(p.zz, q.zz), PP);
  const Fq8 ZZZ3 = lanes::mul(lanes::mul_lazy(p.zzz, q.zzz), PPP);
  const __mmask8 same_x = lanes::is_zero(P) & static_cast<__mmask8>(~(p_infinity | q_infinity));

  Xyzz8 next;
  next.x = lanes::select(q_infinity, lanes::select(p_infinity, X3, q.x), p.x);
  next.y = lanes::select(q_infinity, lanes::select(p_infinity, Y3, q.y), p.y);
  next.zz = lanes::select(q_infinity, lanes::select(p_infinity, ZZ3, q.zz), p.zz);
  next.zzz = lanes::select(q_infinity, lanes::select(p_infinity, ZZZ3, q.zzz), p.zzz);
  if (same_x != 0) {
    Xyzz before[8], other[8], after[8];
    store8(p, before);
    store8(q, other);
    store8(next, after);
    for (int l = 0; l < 8; ++l) {
      if (((same_x >> l) & 1) == 0) continue;
      G1Projective j = to_jacobian(before[l]);
      g1_add_assign(j, to_jacobian(other[l]));
      after[l] = from_jacobian(j);
    }
    next = load8(after);
  }
  p = next;
}

#endif

}  // namespace

G1Projective bucket_sum_scalar(std::span<const G1Affine* const> buckets) {
  G1Projective res = g1_zero();
  G1Projective running = g1_zero();
  for (std::size_t i = buckets.size(); i-- > 0;) {
    if (buckets[i] != nullptr) g1_add_assign_mixed(running, *buckets[i]);
    g1_add_assign(res, running);
  }
  return res;
}

#ifdef ZURO_FIELD_FQ_LANES8

// Lane l runs the running sum over buckets l s .. l s + s - 1 (s the segment length, the last
// segment padded with empty buckets), which leaves its segment's plain sum run_l and its sum
// weighted by position within the segment res_l. Bucket l s + k weighs l s + k + 1, so the
// window's sum is the sum over l of res_l + l s run_l.
bool bucket_sum_lanes(std::span<const G1Affine* const> buckets, G1Projective& out) {
  const std::size_t n = buckets.size();
  const std::size_t seg = (n + 7) / 8;
  const Fq8 zero = lanes::broadcast(kFqZero);
  const Fq8 one = lanes::broadcast(kFqOne);
  Xyzz8 run{zero, zero, zero, zero};
  Xyzz8 res = run;
  for (std::size_t k = seg; k-- > 0;) {
    const G1Affine* q[8];
    const Fq *x[8], *y[8];
    __mmask8 skip = 0;
    for (std::size_t l = 0; l < 8; ++l) {
      const std::size_t b = l * seg + k;
      const G1Affine* p = b < n ? buckets[b] : nullptr;
      if (p == nullptr || p->infinity) {
        p = &kNothing;
        skip |= static_cast<__mmask8>(1u << l);
      }
      q[l] = p;
      x[l] = &p->x;
      y[l] = &p->y;
    }
    if (skip != 0xff) add_affine(run, lanes::load(x), lanes::load(y), skip, q, one);
    add_xyzz(res, run);
  }

  Xyzz runs[8], sums[8];
  store8(run, runs);
  store8(res, sums);
  // sum over l of l run_l, itself a running sum from the top segment down.
  G1Projective running = g1_zero();
  G1Projective weighted = g1_zero();
  for (int l = 7; l >= 1; --l) {
    g1_add_assign(running, to_jacobian(runs[l]));
    g1_add_assign(weighted, running);
  }
  G1Projective total = times(weighted, seg);
  for (const Xyzz& s : sums) g1_add_assign(total, to_jacobian(s));
  out = total;
  return true;
}

#else

bool bucket_sum_lanes(std::span<const G1Affine* const>, G1Projective&) { return false; }

#endif

G1Projective bucket_sum(std::span<const G1Affine* const> buckets) {
  G1Projective out;
  if (buckets.size() >= kMinLaneBuckets && bucket_sum_lanes(buckets, out)) return out;
  return bucket_sum_scalar(buckets);
}

}  // namespace zuro
