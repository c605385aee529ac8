// Square roots and Legendre symbols on random inputs, with GMP as the oracle for residuosity
// and for the table of roots of unity.
#include <gtest/gtest.h>

#include "field/fq2_sqrt.h"
#include "field/fq_sqrt.h"
#include "field/fr_sqrt.h"
#include "field/legendre.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

int gmp_legendre(const mpz_class& x, const mpz_class& p) { return mpz_legendre(x.get_mpz_t(), p.get_mpz_t()); }

template <class F>
struct SqrtField;

template <>
struct SqrtField<Fq> {
  using Table = FqTableSqrt;
  static mpz_class modulus() { return fq_modulus(); }
  static mpz_class non_residue() { return fq_modulus() - 5; }
  static Fq random(TestRng& rng) { return random_fq(rng); }
  static Fq of(const mpz_class& v) { return fq_of(v); }
  static std::optional<Fq> sqrt(const Fq& a) { return fq_sqrt(a); }
};

template <>
struct SqrtField<Fr> {
  using Table = FrTableSqrt;
  static mpz_class modulus() { return fr_modulus(); }
  static mpz_class non_residue() { return 22; }
  static Fr random(TestRng& rng) { return random_fr(rng); }
  static Fr of(const mpz_class& v) { return fr_of(v); }
  static std::optional<Fr> sqrt(const Fr& a) { return fr_sqrt(a); }
};

template <class F>
class PrimeFieldSqrt : public ::testing::Test {};
using SqrtFieldTypes = ::testing::Types<Fq, Fr>;
TYPED_TEST_SUITE(PrimeFieldSqrt, SqrtFieldTypes);

TYPED_TEST(PrimeFieldSqrt, TableHoldsRepeatedSquaresOfZToTheT) {
  using S = SqrtField<TypeParam>;
  const mpz_class p = S::modulus();
  const auto& table = S::Table::kTable;
  mpz_class t = p - 1;
  const unsigned long n = mpz_scan1(t.get_mpz_t(), 0);
  t >>= n;
  ASSERT_EQ(table.size(), n - 1);
  for (std::size_t j = 0; j < table.size(); ++j) {
    mpz_class expected, exponent = t << j;
    mpz_class z = S::non_residue();
    mpz_powm(expected.get_mpz_t(), z.get_mpz_t(), exponent.get_mpz_t(), p.get_mpz_t());
    ASSERT_EQ(value_of(table[j]), expected) << "entry " << j;
  }
}

TYPED_TEST(PrimeFieldSqrt, RootOfRandomSquareSquaresBack) {
  using S = SqrtField<TypeParam>;
  const mpz_class p = S::modulus();
  TestRng rng = test_rng();
  for (int i = 0; i < 300; ++i) {
    const mpz_class b = value_of(S::random(rng));
    const mpz_class a = b * b % p;
    auto root = S::sqrt(S::of(a));
    ASSERT_TRUE(root.has_value()) << a.get_str(16);
    const mpz_class x = value_of(*root);
    ASSERT_TRUE(x == b || x == (p - b) % p) << a.get_str(16);
  }
}

TYPED_TEST(PrimeFieldSqrt, RootExistsExactlyForResidues) {
  using S = SqrtField<TypeParam>;
  const mpz_class p = S::modulus();
  TestRng rng = test_rng();
  int absent = 0;
  for (int i = 0; i < 300; ++i) {
    const mpz_class a = value_of(S::random(rng));
    auto root = S::sqrt(S::of(a));
    ASSERT_EQ(root.has_value(), gmp_legendre(a, p) != -1) << a.get_str(16);
    if (root) {
      ASSERT_EQ(mpz_class(value_of(*root) * value_of(*root) % p), a);
    } else {
      ++absent;
    }
  }
  EXPECT_GT(absent, 0);  // the sample must exercise both answers
}

// Residues whose odd-part power x = a^t has small order take the shortest searches.
TYPED_TEST(PrimeFieldSqrt, RootsOfRootsOfUnity) {
  using S = SqrtField<TypeParam>;
  const mpz_class p = S::modulus();
  const auto& table = S::Table::kTable;
  for (std::size_t j = 1; j < table.size(); ++j) {
    auto root = S::sqrt(table[j]);
    ASSERT_TRUE(root.has_value()) << j;
    EXPECT_EQ(value_of(*root) * value_of(*root) % p, value_of(table[j])) << j;
  }
  EXPECT_FALSE(S::sqrt(table[0]).has_value());  // g itself is a non-residue
}

TEST(FqLegendre, MatchesGmp) {
  const mpz_class q = fq_modulus();
  TestRng rng = test_rng();
  for (int i = 0; i < 500; ++i) {
    const mpz_class a = i < 3 ? mpz_class(i) : value_of(random_fq(rng));
    ASSERT_EQ(static_cast<int>(fq_legendre(fq_of(a))), gmp_legendre(a, q)) << a.get_str(16);
  }
}

mpz_class fq2_norm_mpz(const mpz_class& c0, const mpz_class& c1, const mpz_class& q) {
  return (c0 * c0 + 5 * c1 * c1) % q;
}

TEST(Fq2Sqrt, RootOfRandomSquareSquaresBack) {
  const mpz_class q = fq_modulus();
  TestRng rng = test_rng();
  for (int i = 0; i < 200; ++i) {
    const Fq2 b{random_fq(rng), random_fq(rng)};
    const Fq2 a = fq2_square(b);
    auto root = fq2_sqrt(a);
    ASSERT_TRUE(root.has_value());
    ASSERT_EQ(fq2_square(*root), a);
    ASSERT_TRUE(*root == b || *root == fq2_neg(b));
  }
}

TEST(Fq2Sqrt, RootExistsExactlyWhenNormIsResidue) {
  const mpz_class q = fq_modulus();
  TestRng rng = test_rng();
  int absent = 0;
  for (int i = 0; i < 200; ++i) {
    const Fq2 a{random_fq(rng), i % 10 == 0 ? kFqZero : random_fq(rng)};
    const mpz_class c0 = value_of(a.c0), c1 = value_of(a.c1);
    ASSERT_EQ(value_of(fq2_norm(a)), fq2_norm_mpz(c0, c1, q));
    // With c1 = 0 only roots inside Fq are sought.
    const bool expected = c1 == 0 ? gmp_legendre(c0, q) != -1 : gmp_legendre(fq2_norm_mpz(c0, c1, q), q) == 1;
    auto root = fq2_sqrt(a);
    ASSERT_EQ(root.has_value(), expected) << c0.get_str(16) << " " << c1.get_str(16);
    if (root) {
      ASSERT_EQ(fq2_square(*root), a);
    } else {
      ++absent;
    }
  }
  EXPECT_GT(absent, 0);
}

TEST(Fq2Sqrt, PureImaginarySquaresOfFqNonResiduesAreAbsent) {
  // (c u)^2 = -5 c^2 lies in Fq and is a non-residue there, so it is not looked up in Fq2.
  TestRng rng = test_rng();
  for (int i = 0; i < 20; ++i) {
    const Fq2 b{kFqZero, random_fq(rng)};
    EXPECT_FALSE(fq2_sqrt(fq2_square(b)).has_value());
  }
}

}  // namespace
}  // namespace zuro::testing
