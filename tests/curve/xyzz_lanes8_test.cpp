// The eight-lane xyzz addition step against the scalar formulas it promises (madd-2008-s and
// add-2008-s on fully reduced field elements, so the same coordinates, not just the same point)
// and against the group law, with every lane case the step sorts out itself (nothing to add, an
// accumulator at infinity, both) and the ones it leaves to the caller (equal and opposite points).
#include "curve/xyzz_lanes8.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "curve/g1.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

#ifdef ZURO_FIELD_FQ_LANES8

namespace lanes = fq_lanes8;
using lanes::Fq8;
using xyzz_lanes8::Xyzz8;

struct Xyzz {
  Fq X, Y, ZZZ, ZZ;
  bool operator==(const Xyzz&) const = default;
};

Fq sub(Fq a, const Fq& b) {
  fq_sub_assign(a, b);
  return a;
}

// madd-2008-s: a + (x, y) for finite a and a point with another x.
Xyzz mixed_sum(const Xyzz& a, const Fq& x, const Fq& y) {
  const Fq D = sub(fq_mul(x, a.ZZ), a.X);
  const Fq R = sub(fq_mul(y, a.ZZZ), a.Y);
  const Fq PP = fq_square(D), PPP = fq_mul(D, PP), Q = fq_mul(a.X, PP);
  const Fq X3 = sub(sub(fq_square(R), PPP), fq_mul(fq_from_u64(2), Q));
  return Xyzz{X3, sub(fq_mul(R, sub(Q, X3)), fq_mul(a.Y, PPP)), fq_mul(a.ZZZ, PPP), fq_mul(a.ZZ, PP)};
}

// add-2008-s: a + b for finite points with different x.
Xyzz full_sum(const Xyzz& a, const Xyzz& b) {
  const Fq U1 = fq_mul(a.X, b.ZZ), S1 = fq_mul(a.Y, b.ZZZ);
  const Fq D = sub(fq_mul(b.X, a.ZZ), U1);
  const Fq R = sub(fq_mul(b.Y, a.ZZZ), S1);
  const Fq PP = fq_square(D), PPP = fq_mul(D, PP), Q = fq_mul(U1, PP);
  const Fq X3 = sub(sub(fq_square(R), PPP), fq_mul(fq_from_u64(2), Q));
  return Xyzz{X3, sub(fq_mul(R, sub(Q, X3)), fq_mul(S1, PPP)), fq_mul(fq_mul(a.ZZZ, b.ZZZ), PPP),
              fq_mul(fq_mul(a.ZZ, b.ZZ), PP)};
}

// (x z^2, y z^3, z^3, z^2): the point (x, y) over the denominator z.
Xyzz over(const G1Affine& p, const Fq& z) {
  const Fq zz = fq_square(z), zzz = fq_mul(zz, z);
  return Xyzz{fq_mul(p.x, zz), fq_mul(p.y, zzz), zzz, zz};
}

G1Affine affine(const Xyzz& p) {
  return G1Affine{fq_mul(p.X, *fq_inverse(p.ZZ)), fq_mul(p.Y, *fq_inverse(p.ZZZ)), false};
}

G1Affine affine_sum(const G1Affine& a, const G1Affine& b) {
  G1Projective s = g1_from_affine(a);
  g1_add_assign_mixed(s, b);
  return g1_to_affine(s);
}

Xyzz8 load(const std::array<Xyzz, 8>& p) {
  std::array<Fq, 8> x, y, zzz, zz;
  for (int l = 0; l < 8; ++l) {
    x[l] = p[l].X;
    y[l] = p[l].Y;
    zzz[l] = p[l].ZZZ;
    zz[l] = p[l].ZZ;
  }
  return Xyzz8{lanes::load(x.data()), lanes::load(y.data()), lanes::load(zzz.data()), lanes::load(zz.data())};
}

std::array<Xyzz, 8> stored(const Xyzz8& v) {
  std::array<Fq, 8> x, y, zzz, zz;
  lanes::store(x.data(), v.X);
  lanes::store(y.data(), v.Y);
  lanes::store(zzz.data(), v.ZZZ);
  lanes::store(zz.data(), v.ZZ);
  std::array<Xyzz, 8> out;
  for (int l = 0; l < 8; ++l) out[l] = Xyzz{x[l], y[l], zzz[l], zz[l]};
  return out;
}

// What a lane holds: the accumulator and the point added to it.
enum class Lane {
  kSum,               // two finite points with different x
  kNothingAdded,      // the point added is absent (kept by the mask, or at infinity)
  kAccAtInfinity,     // the accumulator is at infinity
  kBothAbsent,        // both
  kSamePoint,         // the same point over another denominator: a doubling
  kOppositePoint,     // its negative: a cancellation
  kUnitDenominators,  // a sum of points over the denominators 1 and -1 (ZZ and ZZZ are 1 or -1)
};
constexpr std::array kLaneKinds = {Lane::kSum,       Lane::kNothingAdded,  Lane::kAccAtInfinity,   Lane::kBothAbsent,
                                   Lane::kSamePoint, Lane::kOppositePoint, Lane::kUnitDenominators};

struct LaneInput {
  Lane kind;
  Xyzz acc;
  G1Affine point;  // the point added, when present
  Xyzz other;      // it as an xyzz point (at infinity when absent)
};

G1Affine random_point(testing::TestRng& rng) {
  return g1_to_affine(g1_mul_bits(kG1Generator, Uint256{{rng(), rng(), 0, 0}}));
}

Fq random_nonzero(testing::TestRng& rng) {
  Fq z = testing::random_fq(rng);
  while (z == kFqZero) z = testing::random_fq(rng);
  return z;
}

LaneInput make_lane(Lane kind, testing::TestRng& rng) {
  const G1Affine a = random_point(rng);
  G1Affine b = random_point(rng);
  if (kind == Lane::kSamePoint) b = a;
  if (kind == Lane::kOppositePoint) b = g1_affine_neg(a);
  const bool units = kind == Lane::kUnitDenominators;
  LaneInput in{kind, over(a, units ? kFqOne : random_nonzero(rng)), b,
               over(b, units ? kFqMinusOne : random_nonzero(rng))};
  // At infinity only ZZ and ZZZ are zero; X and Y mean nothing and are left random.
  const Xyzz infinity{testing::random_fq(rng), testing::random_fq(rng), kFqZero, kFqZero};
  if (kind == Lane::kAccAtInfinity || kind == Lane::kBothAbsent) in.acc = infinity;
  if (kind == Lane::kNothingAdded || kind == Lane::kBothAbsent) in.other = infinity;
  return in;
}

// Runs `step_and_take` on lanes of every kind in every position and checks each lane:
// sums have the formula's bytes and the group law's point, lanes adding nothing keep their
// bytes, accumulators at infinity take the other point's, and exactly the lanes with equal or
// opposite points are named in same_x.
void check_lanes(const std::string& name, const std::function<Xyzz(const Xyzz&, const LaneInput&)>& formula,
                 const std::function<Xyzz(const Xyzz&, const LaneInput&)>& taken_from_infinity,
                 const std::function<__mmask8(Xyzz8&, const std::array<LaneInput, 8>&)>& step_and_take) {
  testing::TestRng rng = testing::test_rng(name);
  for (int round = 0; round < 40; ++round) {
    std::array<LaneInput, 8> in;
    std::array<Xyzz, 8> before;
    __mmask8 want_same_x = 0;
    for (int l = 0; l < 8; ++l) {
      in[l] = make_lane(kLaneKinds[(round + l * (round % 3 + 1)) % kLaneKinds.size()], rng);
      before[l] = in[l].acc;
      if (in[l].kind == Lane::kSamePoint || in[l].kind == Lane::kOppositePoint) {
        want_same_x |= static_cast<__mmask8>(1u << l);
      }
    }
    Xyzz8 acc = load(before);
    const __mmask8 same_x = step_and_take(acc, in);
    EXPECT_EQ(same_x, want_same_x) << name << " round " << round;
    const std::array<Xyzz, 8> after = stored(acc);
    for (int l = 0; l < 8; ++l) {
      const std::string where = name + " round " + std::to_string(round) + " lane " + std::to_string(l);
      switch (in[l].kind) {
        case Lane::kSum:
        case Lane::kUnitDenominators:
          EXPECT_EQ(after[l], formula(before[l], in[l])) << where;
          EXPECT_EQ(affine(after[l]), affine_sum(affine(before[l]), in[l].point)) << where;
          break;
        case Lane::kNothingAdded:
        case Lane::kBothAbsent: EXPECT_EQ(after[l], before[l]) << where; break;
        case Lane::kAccAtInfinity: EXPECT_EQ(after[l], taken_from_infinity(before[l], in[l])) << where; break;
        case Lane::kSamePoint:
        case Lane::kOppositePoint: break;  // the caller redoes these
      }
    }
  }
}

bool absent(const LaneInput& in) { return in.kind == Lane::kNothingAdded || in.kind == Lane::kBothAbsent; }

TEST(XyzzLanes8, MixedStepAddsAffinePointsLaneByLane) {
  check_lanes(
      "mixed", [](const Xyzz& acc, const LaneInput& in) { return mixed_sum(acc, in.point.x, in.point.y); },
      [](const Xyzz&, const LaneInput& in) {
        return Xyzz{in.point.x, in.point.y, kFqOne, kFqOne};
      },
      [](Xyzz8& acc, const std::array<LaneInput, 8>& in) {
        // Kept lanes read (0, 0), as the callers give them.
        std::array<Fq, 8> x, y;
        __mmask8 keep = 0;
        for (int l = 0; l < 8; ++l) {
          x[l] = absent(in[l]) ? kFqZero : in[l].point.x;
          y[l] = absent(in[l]) ? kFqZero : in[l].point.y;
          if (absent(in[l])) keep |= static_cast<__mmask8>(1u << l);
        }
        const Fq8 vx = lanes::load(x.data()), vy = lanes::load(y.data());
        const xyzz_lanes8::Step step = xyzz_lanes8::mixed_step(acc, vx, vy, keep);
        xyzz_lanes8::take_step(acc, step, xyzz_lanes8::from_affine(vx, vy));
        return step.same_x;
      });
}

TEST(XyzzLanes8, AddStepAddsXyzzPointsLaneByLane) {
  check_lanes(
      "full", [](const Xyzz& acc, const LaneInput& in) { return full_sum(acc, in.other); },
      [](const Xyzz&, const LaneInput& in) { return in.other; },
      [](Xyzz8& acc, const std::array<LaneInput, 8>& in) {
        std::array<Xyzz, 8> other;
        for (int l = 0; l < 8; ++l) other[l] = in[l].other;
        const Xyzz8 b = load(other);
        const xyzz_lanes8::Step step = xyzz_lanes8::add_step(acc, b);
        xyzz_lanes8::take_step(acc, step, b);
        return step.same_x;
      });
}

#endif

}  // namespace
}  // namespace zuro
