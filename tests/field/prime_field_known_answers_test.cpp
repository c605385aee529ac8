// Known answers and boundary cases of the scalar and base fields: the fields' constants,
// conversions at the modulus, the root of unity, and the shortcuts of the inversion.
#include <gtest/gtest.h>

#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

TEST(ScalarField, ConversionsAtTheModulus) {
  const mpz_class r = fr_modulus();
  EXPECT_FALSE(fr_from_uint(kFrModulus).has_value());
  EXPECT_FALSE(fr_from_uint(from_mpz<4>(r + 1)).has_value());
  EXPECT_EQ(*fr_from_uint(from_mpz<4>(r - 1)), fr_neg(kFrOne));
  EXPECT_EQ(*fr_from_uint(Uint256{}), kFrZero);
  // (r - 1)^2 = 1 and zero absorbs everything.
  Fr minus_one = fr_neg(kFrOne);
  EXPECT_EQ(fr_square(minus_one), kFrOne);
  Fr z = kFrZero;
  fr_mul_in_place(z, minus_one);
  EXPECT_EQ(z, kFrZero);
  // Multiplying an element by itself in place is squaring.
  Fr a = fr_of(mpz_class("123456789123456789123456789"));
  Fr b = a;
  fr_mul_in_place(b, b);
  EXPECT_EQ(b, fr_square(a));
}

TEST(ScalarField, GeneratorAndRootOfUnity) {
  // 22 is a non-residue: 22^((r - 1) / 2) = -1.
  EXPECT_EQ(fr_pow(kFrMultiplicativeGenerator, kFrModulusMinusOneDivTwo), fr_neg(kFrOne));
  EXPECT_EQ(value_of(kFrMultiplicativeGenerator), 22);
  // The root has order exactly 2^47.
  Fr root = kFrTwoAdicRoot;
  for (int i = 0; i < 46; ++i) fr_square_in_place(root);
  EXPECT_EQ(root, fr_neg(kFrOne));
  fr_square_in_place(root);
  EXPECT_EQ(root, kFrOne);
  EXPECT_EQ(fr_pow_u64(kFrZero, 0), kFrOne);
  EXPECT_EQ(fr_pow_u64(fr_from_u64(3), 5), fr_from_u64(243));
}

TEST(ScalarField, ByteReductionKnownAnswers) {
  const mpz_class r = fr_modulus();
  std::vector<uint8_t> ff31(31, 0xff), ff32(32, 0xff), r_bytes(32, 0);
  EXPECT_EQ(value_of(fr_from_bytes_le_mod_order(ff31)), (mpz_class(1) << 248) - 1);
  EXPECT_EQ(value_of(fr_from_bytes_le_mod_order(ff32)), mpz_class(((mpz_class(1) << 256) - 1) % r));
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 8; ++k) r_bytes[8 * i + k] = static_cast<uint8_t>(kFrModulus[i] >> (8 * k));
  EXPECT_EQ(fr_from_bytes_le_mod_order(r_bytes), kFrZero);
  EXPECT_EQ(fr_from_bytes_le_mod_order({}), kFrZero);
}

TEST(ScalarField, InverseShortcuts) {
  EXPECT_FALSE(fr_inverse(kFrZero).has_value());
  EXPECT_EQ(*fr_inverse(kFrOne), kFrOne);
  // The element whose held integer is 1 (that is R^-1) inverts to the held integer R^2.
  Fr held_one{{1, 0, 0, 0}};
  EXPECT_EQ(fr_inverse(held_one)->limbs, mont::kR2<FrConfig>.limbs);
}

TEST(BaseField, BoundaryArithmetic) {
  const mpz_class q = fq_modulus();
  Fq minus_one = fq_of(q - 1);
  Fq sum = minus_one;
  fq_add_assign(sum, kFqOne);
  EXPECT_EQ(sum, kFqZero);
  Fq diff = kFqZero;
  fq_sub_assign(diff, kFqOne);
  EXPECT_EQ(diff, minus_one);
  Fq doubled = minus_one;
  fq_double_in_place(doubled);
  EXPECT_EQ(value_of(doubled), q - 2);
  EXPECT_EQ(fq_neg(kFqZero), kFqZero);
  EXPECT_EQ(kFqMinusOne, minus_one);
}

TEST(BaseField, PowAndConversions) {
  EXPECT_EQ(fq_pow(kFqZero, Uint384{}), kFqOne);
  for (uint64_t v : {0ull, 1ull, 4ull, 5ull, 7ull}) {
    Fq e = fq_pow(fq_from_u64(v), kFqModulusMinusOneDivTwo);
    EXPECT_TRUE(e == kFqZero || e == kFqOne || e == kFqMinusOne) << v;
  }
  EXPECT_EQ(value_of(kFqOne), 1);
  EXPECT_EQ(value_of(kFqZero), 0);
  // The stored limbs R^2 mod q stand for R mod q.
  Fq r2{mont::kR2<FqConfig>.limbs};
  EXPECT_EQ(fq_to_uint(r2), mont::kR<FqConfig>);
  // 1/2 from (q + 1) / 2.
  Fq half = *mont::from_uint<FqConfig>(kFqModulusPlusOneDivTwo);
  Fq two = fq_from_u64(2);
  fq_mul_assign(two, half);
  EXPECT_EQ(two, kFqOne);
}

TEST(BaseField, InverseShortcuts) {
  EXPECT_FALSE(fq_inverse(kFqZero).has_value());
  EXPECT_EQ(*fq_inverse(kFqOne), kFqOne);
  Fq held_one{{1, 0, 0, 0, 0, 0}};
  EXPECT_EQ(fq_inverse(held_one)->limbs, mont::kR2<FqConfig>.limbs);
}

TEST(BaseField, SumOfProducts) {
  const Fq a = fq_from_u64(3), b = fq_from_u64(5), c = fq_from_u64(7), d = fq_from_u64(11), e = fq_from_u64(13);
  EXPECT_EQ(fq_sum_of_products({}, {}), kFqZero);
  const std::array<Fq, 2> two_a{a, b};
  const std::array<Fq, 3> three_b{c, d, e};
  // Lengths 2 and 3: only the first two pairs count.
  EXPECT_EQ(fq_sum_of_products(two_a, three_b), fq_from_u64(3 * 7 + 5 * 11));
  // Near-modulus operands, against the separate products.
  TestRng rng = test_rng();
  for (int i = 0; i < 50; ++i) {
    std::array<Fq, 2> x{random_fq(rng), fq_neg(kFqOne)}, y{random_fq(rng), random_fq(rng)};
    Fq expected = fq_mul(x[0], y[0]);
    fq_add_assign(expected, fq_mul(x[1], y[1]));
    ASSERT_EQ(fq_sum_of_products(x, y), expected);
  }
}

TEST(BaseField, SquareLeavesItsOperand) {
  TestRng rng = test_rng();
  Fq a = random_fq(rng);
  const Fq copy = a;
  Fq sq = fq_square(a);
  EXPECT_EQ(a, copy);
  EXPECT_EQ(sq, fq_mul(a, a));
}

}  // namespace
}  // namespace zuro::testing
