#include "commit/msm/msm_bucket_sum.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "curve/xyzz_lanes8.h"

namespace zuro {
namespace {

// Below this many buckets the segments are too short to pay for filling the lanes and
// combining them.
constexpr std::size_t kMinLaneBuckets = 64;

#ifdef ZURO_FIELD_FQ_LANES8

namespace lanes = fq_lanes8;
using lanes::Fq8;
using xyzz_lanes8::Xyzz8;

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

// One lane's point, as the lanes hold it.
struct Xyzz {
  Fq X, Y, ZZZ, ZZ;
};

// z = ZZZ / ZZ has z^2 = ZZ and z^3 = ZZZ, so scaling by ZZZ gives Jacobian coordinates
// without an inversion: (X ZZ^2, Y ZZZ^2, ZZZ). Infinity (ZZZ zero) maps to z zero.
G1Projective to_jacobian(const Xyzz& p) {
  return G1Projective{fq_mul(p.X, fq_square(p.ZZ)), fq_mul(p.Y, fq_square(p.ZZZ)), p.ZZZ};
}

Xyzz from_jacobian(const G1Projective& p) {
  const Fq zz = fq_square(p.z);
  return Xyzz{p.x, p.y, fq_mul(zz, p.z), zz};
}

void store8(const Xyzz8& v, Xyzz out[8]) {
  Fq *x[8], *y[8], *zzz[8], *zz[8];
  for (int l = 0; l < 8; ++l) {
    x[l] = &out[l].X;
    y[l] = &out[l].Y;
    zzz[l] = &out[l].ZZZ;
    zz[l] = &out[l].ZZ;
  }
  lanes::store(x, v.X);
  lanes::store(y, v.Y);
  lanes::store(zzz, v.ZZZ);
  lanes::store(zz, v.ZZ);
}

Xyzz8 load8(const Xyzz in[8]) {
  const Fq *x[8], *y[8], *zzz[8], *zz[8];
  for (int l = 0; l < 8; ++l) {
    x[l] = &in[l].X;
    y[l] = &in[l].Y;
    zzz[l] = &in[l].ZZZ;
    zz[l] = &in[l].ZZ;
  }
  return Xyzz8{lanes::load(x), lanes::load(y), lanes::load(zzz), lanes::load(zz)};
}

// What the lanes read for a bucket that adds nothing.
const G1Affine kNothing{kFqZero, kFqZero, true};

// p takes a step towards p + other whose `same_x` lanes (a doubling or a cancellation, rare) are
// redone on their own in Jacobian coordinates by add(jacobian of p's lane l, other's lane l, l).
template <class Add>
void take(Xyzz8& p, const xyzz_lanes8::Step& step, const Xyzz8& other, Add add) {
  const Xyzz8 before = p;
  xyzz_lanes8::take_step(p, step, other);
  if (step.same_x == 0) return;
  Xyzz old[8], others[8], after[8];
  store8(before, old);
  store8(other, others);
  store8(p, after);
  for (int l = 0; l < 8; ++l) {
    if (((step.same_x >> l) & 1) == 0) continue;
    G1Projective j = to_jacobian(old[l]);
    add(j, others[l], l);
    after[l] = from_jacobian(j);
  }
  p = load8(after);
}

// p := p + q[l] in every lane l outside `skip`, q[l] affine with coordinates (x, y) in the
// lanes; a lane at infinity takes q[l].
void add_affine(Xyzz8& p, const Fq8& x, const Fq8& y, __mmask8 skip, const G1Affine* const q[8]) {
  take(p, xyzz_lanes8::mixed_step(p, x, y, skip), xyzz_lanes8::from_affine(x, y),
       [&](G1Projective& j, const Xyzz&, int l) { g1_add_assign_mixed(j, *q[l]); });
}

// p := p + q lane by lane; lanes where either is at infinity take the other.
void add_xyzz(Xyzz8& p, const Xyzz8& q) {
  if (xyzz_lanes8::at_infinity(q) == 0xff) return;
  take(p, xyzz_lanes8::add_step(p, q), q,
       [](G1Projective& j, const Xyzz& other, int) { g1_add_assign(j, to_jacobian(other)); });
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
    if (skip != 0xff) add_affine(run, lanes::load(x), lanes::load(y), skip, q);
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
