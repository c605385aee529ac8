// Fixed answers for the square roots, the Legendre symbol and the Fq2 norm. Which of the two
// roots comes out is part of the contract, so the expected roots are exact values.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "field/fq2_sqrt.h"
#include "field/fq_sqrt.h"
#include "field/fr_sqrt.h"
#include "field/legendre.h"
#include "support/gmp_oracle.h"

namespace zuro::testing {
namespace {

const mpz_class q = fq_modulus();
const mpz_class r = fr_modulus();
// The square roots of -1 at the end of the two tables (T[44] and T[45]).
const mpz_class fq_sqrt_minus_one(
    "1680a40796537cac0c534db1a79beb1400398f50ad1dec1bce649cf436b0f6299588459bff27d8e6e76d5ecf1391c63", 16);
const mpz_class fr_sqrt_minus_one("23ed1347970dec00cf664765b00000018f1a400000000001", 16);

struct RootCase {
  mpz_class input;
  std::optional<mpz_class> root;
};

std::string describe(const std::optional<mpz_class>& v) { return v ? v->get_str(16) : "none"; }

TEST(FqSqrt, KnownRoots) {
  const std::vector<RootCase> cases = {
      {0, 0},
      {1, 1},
      {4, 2},
      {9, 3},
      {16, q - 4},
      {25, 5},
      {q - 1, fq_sqrt_minus_one},
      {q - 5, std::nullopt},
      {5, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = fq_sqrt(fq_of(c.input));
    std::optional<mpz_class> value = got ? std::optional<mpz_class>(value_of(*got)) : std::nullopt;
    EXPECT_EQ(describe(value), describe(c.root)) << "input " << c.input.get_str(16);
  }
}

TEST(FrSqrt, KnownRoots) {
  const std::vector<RootCase> cases = {
      {0, 0}, {1, 1}, {4, r - 2}, {25, 5}, {r - 1, fr_sqrt_minus_one},
  };
  for (const auto& c : cases) {
    auto got = fr_sqrt(fr_of(c.input));
    std::optional<mpz_class> value = got ? std::optional<mpz_class>(value_of(*got)) : std::nullopt;
    EXPECT_EQ(describe(value), describe(c.root)) << "input " << c.input.get_str(16);
  }
}

TEST(SqrtTables, LastEntryIsTheSquareRootOfMinusOne) {
  EXPECT_EQ(value_of(FqTableSqrt::kTable.back()), fq_sqrt_minus_one);
  EXPECT_EQ(value_of(FrTableSqrt::kTable.back()), fr_sqrt_minus_one);
}

TEST(FqLegendre, KnownSymbols) {
  const std::vector<std::pair<mpz_class, LegendreSymbol>> cases = {
      {q - 5, LegendreSymbol::QuadraticNonResidue},
      {5, LegendreSymbol::QuadraticNonResidue},
      {0, LegendreSymbol::Zero},
      {4, LegendreSymbol::QuadraticResidue},
  };
  for (const auto& [x, expected] : cases) {
    LegendreSymbol s = fq_legendre(fq_of(x));
    EXPECT_EQ(static_cast<int>(s), static_cast<int>(expected)) << x.get_str(16);
    EXPECT_EQ(is_quadratic_non_residue(s), expected == LegendreSymbol::QuadraticNonResidue);
  }
}

TEST(FqLegendre, SymbolIsOneSignedByte) {
  static_assert(sizeof(LegendreSymbol) == 1);
  EXPECT_EQ(static_cast<uint8_t>(LegendreSymbol::QuadraticNonResidue), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(LegendreSymbol::QuadraticResidue), 1);
  EXPECT_EQ(static_cast<uint8_t>(LegendreSymbol::Zero), 0);
}

Fq2 fq2_of(const mpz_class& c0, const mpz_class& c1) { return Fq2{fq_of(c0), fq_of(c1)}; }

TEST(Fq2Norm, KnownNorms) {
  EXPECT_EQ(value_of(fq2_norm(fq2_of(1, 1))), 6);
  EXPECT_EQ(value_of(fq2_norm(fq2_of(0, 1))), 5);
  EXPECT_EQ(value_of(fq2_norm(fq2_of(q - 1, q - 1))), 6);
  EXPECT_EQ(value_of(fq2_norm(fq2_of(0, 0))), 0);
}

TEST(Fq2Sqrt, KnownRoots) {
  struct Case {
    mpz_class c0, c1;
    std::optional<std::pair<mpz_class, mpz_class>> root;
  };
  const std::vector<Case> cases = {
      {0, 0, std::pair<mpz_class, mpz_class>{0, 0}},
      {4, 0, std::pair<mpz_class, mpz_class>{2, 0}},
      {q - 1, 0, std::pair<mpz_class, mpz_class>{fq_sqrt_minus_one, 0}},
      {q - 4, 2, std::pair<mpz_class, mpz_class>{1, 1}},  // (1 + u)^2
      {q - 1, 4, std::pair<mpz_class, mpz_class>{2, 1}},  // (2 + u)^2
      {0, 1, std::nullopt},                               // u: its norm 5 is a non-residue
      {q - 5, 0, std::nullopt},                           // u^2: roots +-u lie outside Fq, not sought
      {5, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = fq2_sqrt(fq2_of(c.c0, c.c1));
    std::ostringstream label;
    label << "(" << c.c0.get_str(16) << ", " << c.c1.get_str(16) << ")";
    ASSERT_EQ(got.has_value(), c.root.has_value()) << label.str();
    if (got) {
      EXPECT_EQ(value_of(got->c0), c.root->first) << label.str();
      EXPECT_EQ(value_of(got->c1), c.root->second) << label.str();
    }
  }
}

}  // namespace
}  // namespace zuro::testing
