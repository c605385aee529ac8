#include "gpu/host/fp384_add.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host_arith_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing::host_arith {
namespace {

using gpu::fp384_add_mod;
using gpu::fp384_cond_negate;
using gpu::fp384_double_n;
using gpu::fp384_halve;
using gpu::fp384_halve_n;
using gpu::fp384_sign_parity;
using gpu::fp384_sub_mod;
using gpu::fp384_times_8;
using gpu::fp384_triple;

TEST(Fp384Add, SumAndDifferenceMatchGmp) {
  auto rng = test_rng();
  const auto values = samples_below_q(rng, 10);
  for (const auto& x : values) {
    for (const auto& y : values) {
      const W6 a = w6(x), b = w6(y);
      W6 s, d;
      fp384_add_mod(s.data(), a.data(), b.data(), q);
      fp384_sub_mod(d.data(), a.data(), b.data(), q);
      ASSERT_EQ(mpz_of(s), mod_q(x + y)) << x << " + " << y;
      ASSERT_EQ(mpz_of(d), mod_q(x - y)) << x << " - " << y;
    }
  }
}

// The edge cases, each a routine applied to a value and the value it must give.
struct UnaryCase {
  std::string name;
  std::function<void(W6&, const W6&)> apply;
  std::function<mpz_class(const mpz_class&)> expected;
};

std::vector<UnaryCase> unary_cases() {
  const mpz_class half = inv_mod_q(2);
  return {
      {"add(a, q - a) = 0",
       [](W6& r, const W6& a) {
         const W6 neg = w6(mod_q(-mpz_of(a)));
         fp384_add_mod(r.data(), a.data(), neg.data(), q);
       },
       [](const mpz_class&) { return mpz_class(0); }},
      {"sub(a, a) = 0", [](W6& r, const W6& a) { fp384_sub_mod(r.data(), a.data(), a.data(), q); },
       [](const mpz_class&) { return mpz_class(0); }},
      {"sub(0, a) = q - a",
       [](W6& r, const W6& a) {
         const W6 zero{};
         fp384_sub_mod(r.data(), zero.data(), a.data(), q);
       },
       [](const mpz_class& v) { return mod_q(-v); }},
      {"double_n(a, 1) = add(a, a)",
       [](W6& r, const W6& a) {
         W6 sum;
         fp384_add_mod(sum.data(), a.data(), a.data(), q);
         fp384_double_n(r.data(), a.data(), 1, q);
         if (r != sum) r = w6(kQ);  // a value no routine gives
       },
       [](const mpz_class& v) { return mod_q(2 * v); }},
      {"double_n(a, 3) = 8a", [](W6& r, const W6& a) { fp384_double_n(r.data(), a.data(), 3, q); },
       [](const mpz_class& v) { return mod_q(8 * v); }},
      {"double_n(a, 400)", [](W6& r, const W6& a) { fp384_double_n(r.data(), a.data(), 400, q); },
       [](const mpz_class& v) { return mod_q(v * (mpz_class(1) << 400)); }},
      {"times_8", [](W6& r, const W6& a) { fp384_times_8(r.data(), a.data(), q); },
       [](const mpz_class& v) { return mod_q(8 * v); }},
      {"triple", [](W6& r, const W6& a) { fp384_triple(r.data(), a.data(), q); },
       [](const mpz_class& v) { return mod_q(3 * v); }},
      {"halve", [](W6& r, const W6& a) { fp384_halve(r.data(), a.data(), q); },
       [half](const mpz_class& v) { return mod_q(v * half); }},
      {"halve_n(a, 1)", [](W6& r, const W6& a) { fp384_halve_n(r.data(), a.data(), 1, q); },
       [half](const mpz_class& v) { return mod_q(v * half); }},
      {"halve_n(a, 77)", [](W6& r, const W6& a) { fp384_halve_n(r.data(), a.data(), 77, q); },
       [](const mpz_class& v) { return mod_q(v * inv_mod_q(mpz_class(1) << 77)); }},
      {"cond_negate(a, 1) = -a", [](W6& r, const W6& a) { fp384_cond_negate(r.data(), a.data(), 1, q); },
       [](const mpz_class& v) { return mod_q(-v); }},
      {"cond_negate(a, 2^63) = -a",
       [](W6& r, const W6& a) { fp384_cond_negate(r.data(), a.data(), uint64_t{1} << 63, q); },
       [](const mpz_class& v) { return mod_q(-v); }},
      {"cond_negate(a, 0) = a", [](W6& r, const W6& a) { fp384_cond_negate(r.data(), a.data(), 0, q); },
       [](const mpz_class& v) { return v; }},
  };
}

TEST(Fp384Add, EdgeCasesOnEdgeAndRandomValues) {
  auto rng = test_rng();
  const auto values = samples_below_q(rng, 20);
  for (const auto& c : unary_cases()) {
    for (const auto& v : values) {
      const W6 a = w6(v);
      W6 r;
      c.apply(r, a);
      EXPECT_EQ(mpz_of(r), c.expected(v)) << c.name << " for a = " << v;
      // The same with the result written over the operand.
      W6 in_place = a;
      c.apply(in_place, in_place);
      EXPECT_EQ(mpz_of(in_place), c.expected(v)) << c.name << " in place, a = " << v;
    }
  }
}

TEST(Fp384Add, SubtractingOneFromZeroGivesQMinusOne) {
  const W6 zero{}, one = w6(1);
  W6 r;
  fp384_sub_mod(r.data(), zero.data(), one.data(), q);
  EXPECT_EQ(mpz_of(r), kQ - 1);
}

TEST(Fp384Add, BinaryResultsMayShareStorageWithEitherOperand) {
  auto rng = test_rng();
  for (int i = 0; i < 20; ++i) {
    const W6 a = random_below_q(rng), b = random_below_q(rng);
    for (auto op : {&fp384_add_mod, &fp384_sub_mod}) {
      W6 expected, x = a, y = b, z = a;
      op(expected.data(), a.data(), b.data(), q);
      op(x.data(), x.data(), b.data(), q);
      op(y.data(), a.data(), y.data(), q);
      EXPECT_EQ(x, expected);
      EXPECT_EQ(y, expected);
      W6 twice;
      op(twice.data(), a.data(), a.data(), q);
      op(z.data(), z.data(), z.data(), q);
      EXPECT_EQ(z, twice);
    }
  }
}

TEST(Fp384Add, SignParityCodes) {
  auto rng = test_rng();
  for (const auto& v : samples_below_q(rng, 20)) {
    const W6 a = w6(v);
    const uint32_t expected = (v % 2 == 1 ? 1u : 0u) | (v > (kQ - 1) / 2 ? 2u : 0u);
    EXPECT_EQ(fp384_sign_parity(a.data(), q), expected) << v;
  }
  // Around the middle: (q - 1) / 2 is not above it, (q + 1) / 2 is.
  EXPECT_EQ(fp384_sign_parity(w6((kQ - 1) / 2).data(), q), 0u);
  EXPECT_EQ(fp384_sign_parity(w6((kQ + 1) / 2).data(), q), 3u);
  EXPECT_EQ(fp384_sign_parity(w6(kQ - 1).data(), q), 2u);
}

}  // namespace
}  // namespace zuro::testing::host_arith
