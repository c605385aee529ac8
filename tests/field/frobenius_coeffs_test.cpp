// The Frobenius tables against their definitions, recomputed here by plain exponentiation
// (the compile-time derivation takes a shortcut through one twelfth root of unity), and
// against the reference vectors.
#include <gtest/gtest.h>

#include "field/frobenius_coeffs.h"
#include "support/tower_samples.h"
#include "support/tower_vectors.h"

namespace zuro::testing {
namespace {

const mpz_class q = fq_modulus();

mpz_class q_power(unsigned i) {
  mpz_class r;
  mpz_pow_ui(r.get_mpz_t(), q.get_mpz_t(), i);
  return r;
}

TEST(FrobeniusCoeffs, MatchDefinitions) {
  const Fq2 u = fq2_of(0, 1);
  const mpz_class minus_five = q - 5;
  for (unsigned i = 0; i < 2; ++i) {
    EXPECT_EQ(FP2_C1[i], fq_pow(fq_of(minus_five), from_mpz<6>((q_power(i) - 1) / 2))) << i;
  }
  for (unsigned i = 0; i < 6; ++i) {
    EXPECT_EQ(FP6_C1[i], fq2_pow(u, (q_power(i) - 1) / 3)) << i;
    EXPECT_EQ(FP6_C2[i], fq2_pow(u, (2 * q_power(i) - 2) / 3)) << i;
  }
  for (unsigned i = 0; i < 12; ++i) {
    EXPECT_EQ(FP12_C1[i], fq2_pow(u, (q_power(i) - 1) / 6)) << i;
    EXPECT_EQ(fq2_square(FP12_C1[i]), FP6_C1[i % 6]) << i;
  }
  // ω is a non-trivial cube root of one.
  EXPECT_NE(kFqOmega, kFqOne);
  EXPECT_EQ(fq_mul(fq_mul(kFqOmega, kFqOmega), kFqOmega), kFqOne);
}

TEST(FrobeniusCoeffs, MatchReferenceVectors) {
  for (const auto& v : cases_of("FP2_C1")) {
    VectorCursor in(v);
    const auto i = in.integer().get_ui();
    EXPECT_EQ(FP2_C1.at(i), in.fq()) << i;
  }
  const std::pair<const char*, std::span<const Fq2>> tables[] = {
      {"FP6_C1", FP6_C1}, {"FP6_C2", FP6_C2}, {"FP12_C1", FP12_C1}};
  for (const auto& [name, table] : tables) {
    const auto& cases = cases_of(name);
    EXPECT_EQ(cases.size(), table.size()) << name;
    for (const auto& v : cases) {
      VectorCursor in(v);
      const auto i = in.integer().get_ui();
      EXPECT_EQ(table[i], in.fq2()) << name << " " << i;
    }
  }
}

}  // namespace
}  // namespace zuro::testing
