#include "gpu/host/host_points.h"

#include <gtest/gtest.h>

#include <cstring>

#include "curve/g1.h"
#include "gpu/kernels/point_types.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

using gpu::host_jacobian_t;
using gpu::host_xyzz_t;
using gpu::jacobian_add;
using gpu::jacobian_double;
using gpu::xyzz_to_jacobian;

// The views have the bytes of the curve's and the device's types.
static_assert(sizeof(host_jacobian_t) == sizeof(G1Projective));
static_assert(sizeof(host_xyzz_t) == sizeof(xyzz_t));

host_jacobian_t host_of(const G1Projective& p) {
  host_jacobian_t h;
  std::memcpy(&h, &p, sizeof(h));
  return h;
}
G1Projective curve_of(const host_jacobian_t& h) {
  G1Projective p;
  std::memcpy(static_cast<void*>(&p), &h, sizeof(p));
  return p;
}
bool same_bytes(const host_jacobian_t& a, const host_jacobian_t& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
bool is_infinity(const host_jacobian_t& h) { return curve_of(h).is_zero(); }
bool same_point(const host_jacobian_t& h, const G1Projective& p) {
  const G1Affine a = g1_to_affine(curve_of(h)), b = g1_to_affine(p);
  if (a.infinity || b.infinity) return a.infinity == b.infinity;
  return a.x == b.x && a.y == b.y;
}

G1Projective random_point(std::mt19937_64& rng) { return g1_mul_bits(kG1Generator, fr_to_uint(random_fr(rng))); }

// The same point with Z scaled by z: (X z^2, Y z^3, Z z).
G1Projective rescaled(const G1Projective& p, const Fq& z) {
  const Fq z2 = fq_square(z);
  return G1Projective{fq_mul(p.x, z2), fq_mul(p.y, fq_mul(z2, z)), fq_mul(p.z, z)};
}

// Z = 0 with X and Y holding arbitrary values.
host_jacobian_t infinity_with_garbage(std::mt19937_64& rng) {
  return host_of(G1Projective{random_fq(rng), random_fq(rng), Fq{}});
}

TEST(HostPoints, AdditionAndDoublingMatchTheCurveCode) {
  auto rng = test_rng();
  for (int i = 0; i < 10; ++i) {
    const G1Projective p = rescaled(random_point(rng), random_fq(rng));
    const G1Projective r = random_point(rng);
    host_jacobian_t acc = host_of(p);
    const host_jacobian_t other = host_of(r);
    jacobian_add(&acc, &other);
    G1Projective expected = p;
    g1_add_assign(expected, r);
    EXPECT_TRUE(same_point(acc, expected)) << i;

    host_jacobian_t doubled;
    const host_jacobian_t in = host_of(p);
    jacobian_double(&doubled, &in);
    G1Projective twice = p;
    g1_double_in_place(twice);
    EXPECT_TRUE(same_point(doubled, twice)) << i;
  }
}

TEST(HostPoints, OtherAtInfinityLeavesAccUntouched) {
  auto rng = test_rng();
  const host_jacobian_t other = infinity_with_garbage(rng);
  for (const host_jacobian_t& start : {host_of(random_point(rng)), infinity_with_garbage(rng)}) {
    host_jacobian_t acc = start;
    jacobian_add(&acc, &other);
    EXPECT_TRUE(same_bytes(acc, start));
  }
}

TEST(HostPoints, AccAtInfinityBecomesAByteCopyOfOther) {
  auto rng = test_rng();
  const host_jacobian_t other = host_of(rescaled(random_point(rng), random_fq(rng)));
  host_jacobian_t acc = infinity_with_garbage(rng);
  jacobian_add(&acc, &other);
  EXPECT_TRUE(same_bytes(acc, other));
}

TEST(HostPoints, AddingTheSamePointTakesTheDoublingPath) {
  auto rng = test_rng();
  for (int i = 0; i < 5; ++i) {
    const G1Projective p = random_point(rng);
    const host_jacobian_t start = host_of(p);
    host_jacobian_t doubled;
    jacobian_double(&doubled, &start);

    host_jacobian_t acc = start;
    const host_jacobian_t other = host_of(rescaled(p, random_fq(rng)));
    jacobian_add(&acc, &other);
    EXPECT_TRUE(same_bytes(acc, doubled));

    acc = start;
    jacobian_add(&acc, &acc);
    EXPECT_TRUE(same_bytes(acc, doubled));
    G1Projective twice = p;
    g1_double_in_place(twice);
    EXPECT_TRUE(same_point(acc, twice));
  }
}

TEST(HostPoints, APointPlusItsNegationIsInfinity) {
  auto rng = test_rng();
  const G1Projective p = random_point(rng);
  host_jacobian_t acc = host_of(p);
  const host_jacobian_t neg = host_of(rescaled(G1Projective{p.x, fq_neg(p.y), p.z}, random_fq(rng)));
  jacobian_add(&acc, &neg);
  EXPECT_TRUE(is_infinity(acc));
}

TEST(HostPoints, DoublingInfinityOrAPointWithYZeroGivesInfinity) {
  auto rng = test_rng();
  // (-1, 0) is on y^2 = x^3 + 1: a point of order two.
  const G1Affine order_two{kFqMinusOne, Fq{}, false};
  ASSERT_TRUE(g1_is_on_curve(order_two));
  for (const host_jacobian_t& in :
       {infinity_with_garbage(rng), host_of(rescaled(g1_from_affine(order_two), random_fq(rng)))}) {
    host_jacobian_t out;
    jacobian_double(&out, &in);
    EXPECT_TRUE(is_infinity(out));
  }
}

TEST(HostPoints, DoublingInPlaceEqualsDoublingIntoAnotherRecord) {
  auto rng = test_rng();
  const host_jacobian_t in = host_of(rescaled(random_point(rng), random_fq(rng)));
  host_jacobian_t out, same = in;
  jacobian_double(&out, &in);
  jacobian_double(&same, &same);
  EXPECT_TRUE(same_bytes(out, same));
}

host_xyzz_t xyzz_of(const G1Affine& a, const Fq& z) {
  const Fq zz = fq_square(z), zzz = fq_mul(zz, z);
  const Fq coords[4] = {fq_mul(a.x, zz), fq_mul(a.y, zzz), zzz, zz};
  host_xyzz_t h;
  std::memcpy(&h, coords, sizeof(h));
  return h;
}

TEST(HostPoints, XyzzToJacobianKeepsTheAffinePoint) {
  auto rng = test_rng();
  const G1Affine a = g1_to_affine(random_point(rng));
  const host_xyzz_t in = xyzz_of(a, random_fq(rng));
  host_jacobian_t out;
  EXPECT_EQ(xyzz_to_jacobian(&in, &out), &out);
  const G1Affine back = g1_to_affine(curve_of(out));
  EXPECT_FALSE(back.infinity);
  EXPECT_EQ(back.x, a.x);
  EXPECT_EQ(back.y, a.y);
}

TEST(HostPoints, XyzzInfinityBecomesAllZero) {
  auto rng = test_rng();
  host_xyzz_t in{};
  const Fq x = random_fq(rng), y = random_fq(rng);
  std::memcpy(&in.X, &x, 48);
  std::memcpy(&in.Y, &y, 48);
  host_jacobian_t out;
  std::memset(&out, 0x77, sizeof(out));
  xyzz_to_jacobian(&in, &out);
  EXPECT_TRUE(same_bytes(out, host_jacobian_t{}));
}

// The commitment fold: accumulator at infinity, then for windows 22 down to 1 add the window
// sum and double 11 times, then add window 0: the sum of 2^(11 j) S_j.
TEST(HostPoints, FoldOfWindowSumsEqualsTheirWeightedSum) {
  auto rng = test_rng();
  constexpr int kWindows = 23;
  std::vector<G1Affine> sums;
  for (int j = 0; j < kWindows; ++j) {
    sums.push_back(j % 5 == 3 ? G1Affine{} : g1_to_affine(random_point(rng)));
  }
  host_jacobian_t acc = infinity_with_garbage(rng);
  for (int j = kWindows - 1; j >= 0; --j) {
    const host_xyzz_t window = sums[j].infinity ? host_xyzz_t{} : xyzz_of(sums[j], random_fq(rng));
    host_jacobian_t term;
    xyzz_to_jacobian(&window, &term);
    jacobian_add(&acc, &term);
    if (j > 0) {
      for (int k = 0; k < 11; ++k) jacobian_double(&acc, &acc);
    }
  }
  G1Projective expected = g1_zero();
  for (int j = kWindows - 1; j >= 0; --j) {
    g1_add_assign(expected, g1_from_affine(sums[j]));
    if (j > 0) {
      for (int k = 0; k < 11; ++k) g1_double_in_place(expected);
    }
  }
  EXPECT_TRUE(same_point(acc, expected));
}

}  // namespace
}  // namespace zuro::testing
