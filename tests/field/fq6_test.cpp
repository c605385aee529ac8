// Fq6 = Fq2[v]/(v^3 - u): known answers, sparse products, inversion, comparisons and the
// reference vectors.
#include <gtest/gtest.h>

#include "support/test_rng.h"
#include "support/tower_samples.h"
#include "support/tower_vectors.h"

namespace zuro::testing {
namespace {

const mpz_class q = fq_modulus();
const Fq2 kU = fq2_of(0, 1);
const Fq6 kV{kFq2Zero, kFq2One, kFq2Zero};

Fq6 fq6_square_of(Fq6 a) {
  fq6_square(a);
  return a;
}

Fq6 sparse_product(Fq6 a, const Fq2& b0, const Fq2& b1) {
  fq6_mul_sparse(a, b0, b1);
  return a;
}

TEST(Fq6KnownAnswers, PowersOfV) {
  const Fq6 v_squared{kFq2Zero, kFq2Zero, kFq2One};
  EXPECT_EQ(fq6_square_of(kV), v_squared);
  EXPECT_EQ(fq6_product(kV, kV), v_squared);
  EXPECT_EQ(fq6_product(kV, v_squared), (Fq6{kU, kFq2Zero, kFq2Zero}));
  // v^6 = u^2 = -5.
  const Fq6 v_cubed = fq6_product(kV, v_squared);
  EXPECT_EQ(fq6_square_of(v_cubed), (Fq6{fq2_of(q - 5, 0), kFq2Zero, kFq2Zero}));
  EXPECT_EQ(fq6_mul_by_nonresidue(v_squared), (Fq6{kU, kFq2Zero, kFq2Zero}));
  EXPECT_EQ(fq2_mul_by_nonresidue(kU), fq2_of(q - 5, 0));
}

TEST(Fq6Laws, ProductsAgree) {
  TestRng rng = test_rng();
  for (int i = 0; i < 100; ++i) {
    const Fq6 a = random_fq6(rng), b = random_fq6(rng);
    const Fq2 b0 = random_fq2(rng), b1 = random_fq2(rng);
    Fq6 aliased = a;
    fq6_mul_assign(aliased, aliased);
    ASSERT_EQ(aliased, fq6_square_of(a));
    ASSERT_EQ(fq6_product(a, b), fq6_product(b, a));
    // The sparse product against the full one, and its two degenerate shapes.
    ASSERT_EQ(sparse_product(a, b0, b1), fq6_product(a, Fq6{b0, b1, kFq2Zero}));
    ASSERT_EQ(sparse_product(a, b0, kFq2Zero), (Fq6{fq2_mul(a.c0, b0), fq2_mul(a.c1, b0), fq2_mul(a.c2, b0)}));
    ASSERT_EQ(sparse_product(a, kFq2Zero, kFq2One), (Fq6{fq2_mul_by_nonresidue(a.c2), a.c0, a.c1}));
    ASSERT_EQ(fq6_mul_by_nonresidue(a), fq6_product(a, kV));
    ASSERT_TRUE(fully_reduced(aliased));
  }
}

TEST(Fq6Inverse, ZeroOneAndSparseValues) {
  EXPECT_FALSE(fq6_inverse(kFq6Zero).has_value());
  EXPECT_EQ(*fq6_inverse(kFq6One), kFq6One);
  TestRng rng = test_rng();
  for (int i = 0; i < 20; ++i) {
    const Fq2 x = random_fq2(rng), y = random_fq2(rng), z = random_fq2(rng);
    const Fq6 values[] = {
        {x, y, z},        {kFq2Zero, kFq2Zero, z}, {kFq2Zero, y, kFq2Zero}, {x, kFq2Zero, kFq2Zero},
        {x, y, kFq2Zero}, {kFq2Zero, y, z},        {x, kFq2Zero, z},
    };
    for (const Fq6& a : values) {
      auto inv = fq6_inverse(a);
      ASSERT_TRUE(inv.has_value());
      ASSERT_EQ(fq6_product(a, *inv), kFq6One);
    }
  }
}

TEST(Fq6Comparison, EqAndIsZero) {
  TestRng rng = test_rng();
  const Fq6 a = random_fq6(rng);
  const Fq6 copy = a;
  EXPECT_TRUE(fq6_eq(a, copy));
  EXPECT_TRUE(fq6_is_zero(kFq6Zero));
  EXPECT_FALSE(fq6_is_zero(kFq6One));
  // Each single coordinate difference is seen, the last one (c2.c1) included.
  for (std::size_t coord = 0; coord < 6; ++coord) {
    Fq6 b = a;
    Fq* coords = reinterpret_cast<Fq*>(&b);
    mont::add_assign(coords[coord], kFqOne);
    EXPECT_FALSE(fq6_eq(a, b)) << coord;
    EXPECT_FALSE(fq6_eq(b, a)) << coord;
  }
  // A single non-zero limb anywhere in c2 makes the value non-zero.
  for (std::size_t limb = 0; limb < 12; ++limb) {
    Fq6 b = kFq6Zero;
    (limb < 6 ? b.c2.c0 : b.c2.c1).limbs[limb % 6] = 1;
    EXPECT_FALSE(fq6_is_zero(b)) << limb;
  }
}

TEST(Fq6Subtraction, SelfAndFromZero) {
  TestRng rng = test_rng();
  Fq6 a = random_fq6(rng);
  a.c1.c0 = kFqZero;  // a zero coordinate must stay zero, not become q
  Fq6 d = a;
  fq6_sub_assign(d, a);
  EXPECT_TRUE(fq6_is_zero(d));
  Fq6 n = kFq6Zero;
  fq6_sub_assign(n, a);
  EXPECT_EQ(n, fq6_neg(a));
  EXPECT_TRUE(fully_reduced(n));
  auto ca = coordinates(a), cn = coordinates(n);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(value_of(cn[i]), mpz_class((q - value_of(ca[i])) % q)) << i;
}

TEST(Fq6Reference, MatchesVectors) {
  for (const auto& v : cases_of("fq6_mul_assign")) {
    VectorCursor in(v);
    Fq6 a = in.fq6();
    Fq6 b = in.fq6();
    fq6_mul_assign(a, b);
    EXPECT_EQ(a, in.fq6());
    EXPECT_TRUE(in.done());
  }
  for (const auto& v : cases_of("fq6_mul_sparse")) {
    VectorCursor in(v);
    Fq6 a = in.fq6();
    Fq2 b0 = in.fq2();
    Fq2 b1 = in.fq2();
    fq6_mul_sparse(a, b0, b1);
    EXPECT_EQ(a, in.fq6());
  }
  for (const auto& v : cases_of("fq6_sub_assign")) {
    VectorCursor in(v);
    Fq6 a = in.fq6();
    Fq6 b = in.fq6();
    fq6_sub_assign(a, b);
    EXPECT_EQ(a, in.fq6());
  }
  for (const auto& v : cases_of("fq6_square")) {
    VectorCursor in(v);
    Fq6 a = in.fq6();
    fq6_square(a);
    EXPECT_EQ(a, in.fq6());
  }
  for (const auto& v : cases_of("fq6_inverse")) {
    VectorCursor in(v);
    auto r = fq6_inverse(in.fq6());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, in.fq6());
  }
}

}  // namespace
}  // namespace zuro::testing
