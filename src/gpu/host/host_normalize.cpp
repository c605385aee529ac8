#include "gpu/host/host_normalize.h"

#include "gpu/host/fp384_mont.h"
#include "gpu/host/fp384_words.h"
#include "gpu/host/host_fp_inverse.h"
#include "gpu/host/host_fq_constants.h"

#include "field/fq_lanes8.h"

#ifdef ZURO_FIELD_FQ_LANES8
#include <vector>
#endif

namespace zuro::gpu {

using namespace fp384_detail;

namespace {

void mont_mul(host_fp_t& ret, const host_fp_t& a, const host_fp_t& b) {
  fp384_mont_mul(ret.words, a.words, b.words, kHostQ, kHostQNinv);
}

// All ones when a is zero, else 0.
uint64_t zero_mask(const host_fp_t& a) {
  uint64_t any = 0;
  for (uint64_t w : a.words) any |= w;
  return ~mask_nonzero(any);
}

// ZZZ, or `one` at infinity, so that a running product never becomes zero.
host_fp_t denominator(const host_xyzz_t& p, const host_fp_t& one) {
  host_fp_t z;
  select_words<6>(z.words, zero_mask(p.ZZZ), one.words, p.ZZZ.words);
  return z;
}

// The affine point from y = 1 / ZZZ (0 at infinity, which zeroes both coordinates).
void finish(host_affine_t& out, const host_xyzz_t& p, host_fp_t y) {
  host_fp_t t, x;
  mont_mul(t, y, p.ZZ);                                     // ZZ / ZZZ
  fp384_mont_square(x.words, t.words, kHostQ, kHostQNinv);  // ZZ^2 / ZZZ^2 = 1 / ZZ
  mont_mul(x, x, p.X);
  mont_mul(y, y, p.Y);
  out.x = x;
  out.y = y;
}

}  // namespace

void xyzz_to_affine_each(const host_xyzz_t* in, host_affine_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const host_xyzz_t p = in[i];
    host_fp_t y;
    fp_inverse_ct(&y, 1, &p.ZZZ);  // 0 for infinity
    finish(out[i], p, y);
  }
}

#ifdef ZURO_FIELD_FQ_LANES8
namespace {

namespace lanes = fq_lanes8;

// host_fp_t holds the bytes of Fq, so the lanes read and write the points in place.
const Fq* as_fq(const host_fp_t& a) { return reinterpret_cast<const Fq*>(&a); }
Fq* as_fq(host_fp_t& a) { return reinterpret_cast<Fq*>(&a); }

// Lane l of group g is point 8 g + l; lanes past the end read a point at infinity and write
// to scratch, both addresses fixed by the count alone.
struct LaneGroups {
  const host_xyzz_t* in;
  host_affine_t* out;
  std::size_t count;
  host_affine_t* scratch;

  const host_xyzz_t& point(std::size_t g, int l) const {
    static const host_xyzz_t kInfinity{};
    const std::size_t i = 8 * g + l;
    return i < count ? in[i] : kInfinity;
  }
  host_affine_t& target(std::size_t g, int l) const {
    const std::size_t i = 8 * g + l;
    return i < count ? out[i] : scratch[l];
  }
  lanes::Fq8 load(std::size_t g, host_fp_t host_xyzz_t::*coordinate) const {
    const Fq* p[8];
    for (int l = 0; l < 8; ++l) p[l] = as_fq(point(g, l).*coordinate);
    return lanes::load(p);
  }
};

// The batch normalisation with eight running products side by side, one per lane, and one
// inversion for the eight totals together. Same values as the scalar walk (every result is
// the reduced field element), no branch on the points: infinity is a select in each lane.
void xyzz_to_affine_lanes(const host_xyzz_t* in, host_affine_t* out, std::size_t count, const host_fp_t& one) {
  host_affine_t scratch[8];
  const LaneGroups groups{in, out, count, scratch};
  const std::size_t group_count = (count + 7) / 8;
  const lanes::Fq8 one8 = lanes::broadcast(*as_fq(one));
  const lanes::Fq8 zero8 = lanes::broadcast(Fq{});

  // prefix[g] = the lane-wise product of the denominators of groups 0 .. g, and the
  // denominators themselves for the walk back. Kept per CPU thread: a job is one base's
  // multiples, and the pool runs thousands of them.
  thread_local std::vector<lanes::Fq8> prefix, denominator;
  thread_local std::vector<__mmask8> at_infinity;
  if (prefix.size() < group_count) {
    prefix.resize(group_count);
    denominator.resize(group_count);
    at_infinity.resize(group_count);
  }
  lanes::Fq8 acc = one8;
  for (std::size_t g = 0; g < group_count; ++g) {
    const lanes::Fq8 zzz = groups.load(g, &host_xyzz_t::ZZZ);
    at_infinity[g] = lanes::is_zero(zzz);
    denominator[g] = lanes::select(at_infinity[g], zzz, one8);
    acc = lanes::mul(acc, denominator[g]);
    prefix[g] = acc;
  }

  // The eight totals inverted together: 1 / t_l = (t_0 ... t_(l-1)) (t_(l+1) ... t_7) / (t_0 ... t_7).
  host_fp_t total[8], before[8], inverse[8];
  {
    Fq* p[8];
    for (int l = 0; l < 8; ++l) p[l] = as_fq(total[l]);
    lanes::store(p, acc);
  }
  before[0] = one;
  for (int l = 1; l < 8; ++l) mont_mul(before[l], before[l - 1], total[l - 1]);
  host_fp_t all, inv;
  mont_mul(all, before[7], total[7]);
  fp_inverse_ct(&inv, 1, &all);
  for (int l = 8; l-- > 0;) {
    mont_mul(inverse[l], inv, before[l]);
    mont_mul(inv, inv, total[l]);
  }
  lanes::Fq8 inv8;
  {
    const Fq* p[8];
    for (int l = 0; l < 8; ++l) p[l] = as_fq(inverse[l]);
    inv8 = lanes::load(p);
  }

  // Walking back, inv8 = 1 / prefix[g] on entry to group g.
  for (std::size_t g = group_count; g-- > 0;) {
    lanes::Fq8 y = inv8;
    if (g > 0) {
      y = lanes::mul(inv8, prefix[g - 1]);
      inv8 = lanes::mul(inv8, denominator[g]);
    }
    y = lanes::select(at_infinity[g], y, zero8);
    const lanes::Fq8 t = lanes::mul(y, groups.load(g, &host_xyzz_t::ZZ));  // ZZ / ZZZ
    const lanes::Fq8 x = lanes::mul(lanes::square(t), groups.load(g, &host_xyzz_t::X));
    y = lanes::mul(y, groups.load(g, &host_xyzz_t::Y));
    Fq *px[8], *py[8];
    for (int l = 0; l < 8; ++l) {
      px[l] = as_fq(groups.target(g, l).x);
      py[l] = as_fq(groups.target(g, l).y);
    }
    lanes::store(px, x);
    lanes::store(py, y);
  }
}

}  // namespace
#endif

void xyzz_to_affine_batch(const host_xyzz_t* in, host_affine_t* out, std::size_t count) {
  if (count == 0) return;
  const uint64_t plain_one[6] = {1, 0, 0, 0, 0, 0};
  host_fp_t one;
  fp384_mont_mul(one.words, kHostQR2, plain_one, kHostQ, kHostQNinv);  // R mod q
#ifdef ZURO_FIELD_FQ_LANES8
  if (count >= 8) {
    xyzz_to_affine_lanes(in, out, count, one);
    return;
  }
#endif

  // out[i].x = z_0 * ... * z_i for the denominators z.
  host_fp_t acc = one;
  for (std::size_t i = 0; i < count; ++i) {
    mont_mul(acc, acc, denominator(in[i], one));
    out[i].x = acc;
  }
  host_fp_t inv;
  fp_inverse_ct(&inv, 1, &acc);

  // Walking back, inv = 1 / (z_0 * ... * z_i) on entry to step i.
  const host_fp_t zero{};
  for (std::size_t i = count; i-- > 0;) {
    host_fp_t y = inv;
    if (i > 0) {
      mont_mul(y, inv, out[i - 1].x);  // 1 / z_i
      mont_mul(inv, inv, denominator(in[i], one));
    }
    select_words<6>(y.words, zero_mask(in[i].ZZZ), zero.words, y.words);
    finish(out[i], in[i], y);
  }
}

}  // namespace zuro::gpu
