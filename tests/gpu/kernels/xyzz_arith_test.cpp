#include "gpu/kernels/xyzz_arith.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpu/kernels/msm_test_support.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

// (2·y)^2 and (2·y)^3 times the given factors, computed with GMP: the ZZ and ZZZ that the
// doubling formulas produce.
std::pair<Fq, Fq> doubling_zz_zzz(const Fq& y, const Fq& zz, const Fq& zzz) {
  const mpz_class q = fq_modulus();
  const mpz_class u = 2 * value_of(y) % q;
  return {fq_of(u * u % q * value_of(zz) % q), fq_of(u * u * u % q * value_of(zzz) % q)};
}

struct Operands {
  G1Affine acc, p;
};

// The cases every addition must get right, for fresh random points a and b.
std::vector<std::pair<std::string, Operands>> addition_cases(const G1Affine& a, const G1Affine& b) {
  return {
      {"general", {a, b}},
      {"equal", {a, a}},
      {"opposite", {a, g1_affine_neg(a)}},
      {"acc at infinity", {G1Affine{}, b}},
      {"operand at infinity", {a, G1Affine{}}},
      {"both at infinity", {G1Affine{}, G1Affine{}}},
      {"order-three point doubled", {order_three_point(), order_three_point()}},
      {"order-three point and its negative", {order_three_point(), g1_affine_neg(order_three_point())}},
      {"order-three point plus a subgroup point", {a, order_three_point()}},
  };
}

// An accumulator for `p`; at infinity its X and Y hold leftovers, which must not matter.
xyzz_t accumulator(const G1Affine& p, std::mt19937_64& rng) {
  if (!p.infinity) return to_xyzz(p, random_fq(rng));
  xyzz_t acc = xyzz_infinity();
  acc.X = to_fp(random_fq(rng));
  acc.Y = to_fp(random_fq(rng));
  return acc;
}

TEST(XyzzArith, MixedAdditionMatchesTheCurveCodeInEveryCase) {
  auto rng = test_rng();
  for (int round = 0; round < 4; ++round) {
    const G1Affine a = random_g1(rng), b = random_g1(rng);
    for (const auto& [name, ops] : addition_cases(a, b)) {
      SCOPED_TRACE(name);
      const G1Affine expected = g1_add(ops.acc, ops.p);
      const xyzz_t before = accumulator(ops.acc, rng);

      xyzz_t via_affine = before;
      xyzz_add_mixed(via_affine, to_device_affine(ops.p));
      EXPECT_EQ(to_g1(via_affine), expected);

      // The flagged form gives the same coordinates; its other flag bits and padding mean
      // nothing, and a flagged point's coordinates are never read.
      affine_inf_t flagged = to_device_affine_inf(ops.p);
      flagged.flags |= 0xfffffffeu;
      flagged.padding[0] = flagged.padding[1] = flagged.padding[2] = 0xdeadbeef;
      if (ops.p.infinity) flagged.x = flagged.y = to_fp(random_fq(rng));
      xyzz_t via_flagged = before;
      xyzz_add_mixed(via_flagged, flagged);
      EXPECT_TRUE(same_bytes(via_flagged, via_affine));

      if (ops.p.infinity) {
        EXPECT_TRUE(same_bytes(via_affine, before)) << "an infinite operand changed acc";
      }
    }
  }
}

TEST(XyzzArith, MixedAdditionBranchesLeaveTheirOwnCoordinates) {
  auto rng = test_rng();
  const G1Affine a = random_g1(rng);

  // Into an accumulator at infinity the point arrives as (x, y, 1, 1).
  xyzz_t acc = accumulator(G1Affine{}, rng);
  xyzz_add_mixed(acc, to_device_affine(a));
  EXPECT_TRUE(same_bytes(acc, xyzz_t{to_fp(a.x), to_fp(a.y), fp_t::one(), fp_t::one()}));

  // Equal points: the doubling of the affine point, ZZ = (2y)^2 and ZZZ = (2y)^3.
  const xyzz_t a_scaled = to_xyzz(a, random_fq(rng));
  acc = a_scaled;
  xyzz_add_mixed(acc, to_device_affine(a));
  const auto [zz, zzz] = doubling_zz_zzz(a.y, kFqOne, kFqOne);
  EXPECT_EQ(to_fq(acc.ZZ), zz);
  EXPECT_EQ(to_fq(acc.ZZZ), zzz);
  EXPECT_EQ(to_g1(acc), g1_times(a, 2));

  // Opposite points: ZZ = ZZZ = 0, X and Y untouched.
  acc = a_scaled;
  xyzz_add_mixed(acc, to_device_affine(g1_affine_neg(a)));
  EXPECT_TRUE(is_infinity(acc));
  EXPECT_EQ(acc.X, a_scaled.X);
  EXPECT_EQ(acc.Y, a_scaled.Y);
}

TEST(XyzzArith, FullAdditionMatchesTheCurveCodeInEveryCase) {
  auto rng = test_rng();
  for (int round = 0; round < 4; ++round) {
    const G1Affine a = random_g1(rng), b = random_g1(rng);
    for (const auto& [name, ops] : addition_cases(a, b)) {
      SCOPED_TRACE(name);
      // Both operands in random representations, so equal points have different coordinates.
      const xyzz_t before = accumulator(ops.acc, rng);
      const xyzz_t operand = accumulator(ops.p, rng);
      xyzz_t acc = before;
      xyzz_add(acc, operand);
      EXPECT_EQ(to_g1(acc), g1_add(ops.acc, ops.p));
      if (ops.p.infinity) {
        EXPECT_TRUE(same_bytes(acc, before)) << "an infinite operand changed acc";
      } else if (ops.acc.infinity) {
        EXPECT_TRUE(same_bytes(acc, operand)) << "not a copy of the operand";
      }
    }
  }
}

TEST(XyzzArith, FullAdditionBranchesLeaveTheirOwnCoordinates) {
  auto rng = test_rng();
  const G1Affine a = random_g1(rng);
  const xyzz_t a1 = to_xyzz(a, random_fq(rng));
  const xyzz_t a2 = to_xyzz(a, random_fq(rng));

  // Equal points: dbl-2008-s-1 scales the accumulator's own ZZ and ZZZ by (2·Y1)^2, (2·Y1)^3.
  xyzz_t acc = a1;
  xyzz_add(acc, a2);
  const auto [zz, zzz] = doubling_zz_zzz(to_fq(a1.Y), to_fq(a1.ZZ), to_fq(a1.ZZZ));
  EXPECT_EQ(to_fq(acc.ZZ), zz);
  EXPECT_EQ(to_fq(acc.ZZZ), zzz);
  EXPECT_EQ(to_g1(acc), g1_times(a, 2));

  // Opposite points: ZZ = ZZZ = 0, X and Y untouched.
  acc = a1;
  xyzz_add(acc, to_xyzz(g1_affine_neg(a), random_fq(rng)));
  EXPECT_TRUE(is_infinity(acc));
  EXPECT_EQ(acc.X, a1.X);
  EXPECT_EQ(acc.Y, a1.Y);
}

TEST(XyzzArith, LongSumsAgreeWithTheCurveCode) {
  // Accumulators whose ZZ and ZZZ have grown through many general additions.
  auto rng = test_rng();
  std::vector<G1Affine> points;
  for (int i = 0; i < 40; ++i) points.push_back(random_g1(rng));
  G1Projective expected = g1_zero();
  xyzz_t mixed = xyzz_infinity();
  xyzz_t full = xyzz_infinity();
  for (const G1Affine& p : points) {
    g1_add_assign_mixed(expected, p);
    xyzz_add_mixed(mixed, to_device_affine(p));
    xyzz_add(full, to_xyzz(p, random_fq(rng)));
  }
  EXPECT_EQ(to_g1(mixed), g1_to_affine(expected));
  EXPECT_EQ(to_g1(full), g1_to_affine(expected));
  // Adding the whole sum to itself takes the doubling branch of both additions.
  xyzz_t doubled = mixed;
  xyzz_add(doubled, full);
  EXPECT_EQ(to_g1(doubled), g1_to_affine(g1_mul_bits(g1_to_affine(expected), Uint256{{2, 0, 0, 0}})));
}

}  // namespace
}  // namespace zuro::testing
