#include "gpu/host/fp384_mont.h"

#include <gtest/gtest.h>

#include <cstring>

#include "field/fq.h"
#include "host_arith_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing::host_arith {
namespace {

using gpu::fp384_from_mont;
using gpu::fp384_mont_mul;
using gpu::fp384_mont_reduce;
using gpu::fp384_mont_square;
using gpu::fp384_mul_wide;
using gpu::fp384_sign_parity_mont;
using gpu::fp384_square_n_mul;
using gpu::fp384_square_n_mul_lazy;
using gpu::fp384_square_wide;

Fq fq_of_words(const W6& w) {
  Fq f;
  std::memcpy(static_cast<void*>(&f), w.data(), sizeof(f));
  return f;
}

TEST(Fp384Mont, ProductMatchesGmpAndTheFieldLibraryInEitherOrder) {
  auto rng = test_rng();
  const auto values = samples_below_q(rng, 12);
  for (const auto& x : values) {
    for (const auto& y : values) {
      const W6 a = w6(x), b = w6(y);
      W6 ab, ba;
      fp384_mont_mul(ab.data(), a.data(), b.data(), q, ninv);
      fp384_mont_mul(ba.data(), b.data(), a.data(), q, ninv);
      ASSERT_EQ(mpz_of(ab), mont_product(x, y)) << x << " * " << y;
      ASSERT_EQ(ab, ba);
      const Fq expected = fq_mul(fq_of_words(a), fq_of_words(b));
      ASSERT_EQ(std::memcmp(&expected, ab.data(), 48), 0);
    }
  }
}

TEST(Fp384Mont, ProductTakesAnyFirstOperandWithASecondBelowQ) {
  auto rng = test_rng();
  std::vector<W6> firsts = {w6(kTwo384 - 1), w6(kQ), w6(kTwo384 - kQ), w6(mpz_class(1) << 383)};
  for (int i = 0; i < 20; ++i) firsts.push_back(random_words(rng));
  for (const auto& a : firsts) {
    for (const mpz_class& y : std::vector<mpz_class>{kQ - 1, 1, mpz_of(random_below_q(rng))}) {
      const W6 b = w6(y);
      W6 r;
      fp384_mont_mul(r.data(), a.data(), b.data(), q, ninv);
      EXPECT_EQ(mpz_of(r), mont_product(mpz_of(a), y));
    }
  }
}

TEST(Fp384Mont, ProductWithRSquaredGivesTheMontgomeryFormAndWithOneTheCanonicalValue) {
  auto rng = test_rng();
  const W6 r2 = w6(mod_q(kTwo384 * kTwo384));
  EXPECT_EQ(r2, (W6{gpu::kHostQR2[0], gpu::kHostQR2[1], gpu::kHostQR2[2], gpu::kHostQR2[3], gpu::kHostQR2[4],
                    gpu::kHostQR2[5]}));
  const W6 one = w6(1);
  for (const auto& x : samples_below_q(rng, 8)) {
    const W6 a = w6(x);
    W6 m, back;
    fp384_mont_mul(m.data(), a.data(), r2.data(), q, ninv);
    const Fq f = fq_of(x);
    EXPECT_EQ(std::memcmp(&f, m.data(), 48), 0) << x;
    fp384_mont_mul(back.data(), m.data(), one.data(), q, ninv);
    EXPECT_EQ(mpz_of(back), x);
  }
}

TEST(Fp384Mont, SquareMatchesGmpAndTheProduct) {
  auto rng = test_rng();
  for (const auto& x : samples_below_q(rng, 30)) {
    const W6 a = w6(x);
    W6 s, m;
    fp384_mont_square(s.data(), a.data(), q, ninv);
    fp384_mont_mul(m.data(), a.data(), a.data(), q, ninv);
    EXPECT_EQ(mpz_of(s), mont_product(x, x)) << x;
    EXPECT_EQ(s, m);
  }
}

TEST(Fp384Mont, ReduceIsBelowQForAnUpperHalfBelowQAndBelow2To384Otherwise) {
  auto rng = test_rng();
  std::vector<mpz_class> wides = {
      0, kTwo768 - 1, kQ * kTwo384, kQ * kTwo384 - 1, (kQ - 1) * (kQ - 1), (kTwo384 - 1) * kTwo384, kTwo384 - 1};
  for (int i = 0; i < 40; ++i) {
    W12 t;
    for (auto& x : t) x = rng();
    if (i % 2 == 0) t[11] &= 0x00ffffffffffffff;  // some with an upper half below q
    wides.push_back(mpz_of(t));
  }
  for (const auto& v : wides) {
    const W12 t = w12(v);
    W6 r;
    fp384_mont_reduce(r.data(), t.data(), q, ninv);
    const mpz_class got = mpz_of(r);
    EXPECT_EQ(mod_q(got * kTwo384), mod_q(v)) << v;
    if ((v >> 384) < kQ) {
      EXPECT_LT(got, kQ) << v;
    }
    // Whatever the upper half, a following product with an operand below q is below q.
    const W6 b = w6(mod_q(kTwo384 * 7));
    W6 m;
    fp384_mont_mul(m.data(), r.data(), b.data(), q, ninv);
    EXPECT_EQ(mpz_of(m), mont_product(got, mod_q(kTwo384 * 7)));
  }
}

TEST(Fp384Mont, FromMontIsTheCanonicalValue) {
  auto rng = test_rng();
  for (const auto& x : samples_below_q(rng, 20)) {
    const W6 a = w6(x);
    W6 r;
    fp384_from_mont(r.data(), a.data(), q, ninv);
    EXPECT_EQ(mpz_of(r), mod_q(x * kRInv));
    const Fq f = fq_of_words(a);
    EXPECT_EQ(mpz_of(r), value_of(f));
  }
}

TEST(Fp384Mont, SignParityOfMontgomeryFormReadsTheCanonicalValue) {
  auto rng = test_rng();
  for (const auto& v : samples_below_q(rng, 20)) {
    const W6 m = w6(mod_q(v * kTwo384));
    const uint32_t expected = (v % 2 == 1 ? 1u : 0u) | (v > (kQ - 1) / 2 ? 2u : 0u);
    EXPECT_EQ(fp384_sign_parity_mont(m.data(), q, ninv), expected) << v;
  }
}

TEST(Fp384Mont, WideProductAndSquareAreThePlainIntegers) {
  auto rng = test_rng();
  std::vector<W6> values = {w6(0), w6(kTwo384 - 1), w6(kQ - 1)};
  for (int i = 0; i < 20; ++i) values.push_back(random_words(rng));
  for (const auto& a : values) {
    W12 sq;
    fp384_square_wide(sq.data(), a.data());
    EXPECT_EQ(mpz_of(sq), mpz_of(a) * mpz_of(a));
    for (const auto& b : values) {
      W12 prod;
      fp384_mul_wide(prod.data(), a.data(), b.data());
      ASSERT_EQ(mpz_of(prod), mpz_of(a) * mpz_of(b));
    }
  }
}

TEST(Fp384Mont, SquareNThenProductMatchesRepeatedSquaring) {
  auto rng = test_rng();
  for (uint32_t count : {1u, 2u, 5u, 64u, 377u}) {
    for (int i = 0; i < 4; ++i) {
      const mpz_class x = i == 0 ? kQ - 1 : mpz_of(random_below_q(rng));
      const mpz_class y = mpz_of(random_below_q(rng));
      mpz_class expected = x;
      for (uint32_t k = 0; k < count; ++k) expected = mont_product(expected, expected);
      expected = mont_product(expected, y);
      const W6 a = w6(x), b = w6(y);
      W6 r, lazy;
      fp384_square_n_mul(r.data(), a.data(), count, q, ninv, b.data());
      fp384_square_n_mul_lazy(lazy.data(), a.data(), count, q, ninv, b.data());
      EXPECT_EQ(mpz_of(r), expected) << count;
      EXPECT_EQ(mpz_of(lazy), expected) << count;
    }
  }
}

// Result storage shared with an operand: every routine forms its result before storing it.
TEST(Fp384Mont, ResultMayShareStorageWithAnOperand) {
  auto rng = test_rng();
  for (int i = 0; i < 10; ++i) {
    const W6 a = random_below_q(rng), b = random_below_q(rng);
    W6 expected;
    fp384_mont_mul(expected.data(), a.data(), b.data(), q, ninv);
    W6 x = a;
    fp384_mont_mul(x.data(), x.data(), b.data(), q, ninv);
    EXPECT_EQ(x, expected);
    x = b;
    fp384_mont_mul(x.data(), a.data(), x.data(), q, ninv);
    EXPECT_EQ(x, expected);

    fp384_mont_square(expected.data(), a.data(), q, ninv);
    x = a;
    fp384_mont_mul(x.data(), x.data(), x.data(), q, ninv);
    EXPECT_EQ(x, expected);
    x = a;
    fp384_mont_square(x.data(), x.data(), q, ninv);
    EXPECT_EQ(x, expected);

    W12 t;
    for (auto& w : t) w = rng();
    fp384_mont_reduce(expected.data(), t.data(), q, ninv);
    fp384_mont_reduce(t.data(), t.data(), q, ninv);  // into the lower half of the input
    EXPECT_EQ((W6{t[0], t[1], t[2], t[3], t[4], t[5]}), expected);

    fp384_from_mont(expected.data(), a.data(), q, ninv);
    x = a;
    fp384_from_mont(x.data(), x.data(), q, ninv);
    EXPECT_EQ(x, expected);

    // The wide product may be written over b.
    W12 wide, over_b{};
    fp384_mul_wide(wide.data(), a.data(), b.data());
    std::copy(b.begin(), b.end(), over_b.begin());
    fp384_mul_wide(over_b.data(), a.data(), over_b.data());
    EXPECT_EQ(over_b, wide);

    fp384_square_n_mul(expected.data(), a.data(), 3, q, ninv, b.data());
    x = a;
    fp384_square_n_mul(x.data(), x.data(), 3, q, ninv, b.data());
    EXPECT_EQ(x, expected);
    x = b;
    fp384_square_n_mul_lazy(x.data(), a.data(), 3, q, ninv, x.data());
    EXPECT_EQ(x, expected);
  }
}

}  // namespace
}  // namespace zuro::testing::host_arith
