#include "gpu/host/fp384x2.h"

#include <gtest/gtest.h>

#include <cstring>

#include "field/fq.h"
#include "gpu/host/fp384_mont.h"
#include "host_arith_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing::host_arith {
namespace {

using W12x2 = std::array<uint64_t, 24>;

// The reference: c0 + c1 u with u^2 = -1 over the field library's Fq, on the same Montgomery
// bytes.
struct RefPair {
  Fq c0, c1;
};

Fq fq_at(const uint64_t* w) {
  Fq f;
  std::memcpy(static_cast<void*>(&f), w, sizeof(f));
  return f;
}
RefPair ref_of(const W12& a) { return {fq_at(a.data()), fq_at(a.data() + 6)}; }
W12 words_of_ref(const RefPair& r) {
  W12 w;
  std::memcpy(w.data(), &r.c0, 48);
  std::memcpy(w.data() + 6, &r.c1, 48);
  return w;
}
Fq add(Fq a, const Fq& b) {
  fq_add_assign(a, b);
  return a;
}
Fq sub(Fq a, const Fq& b) {
  fq_sub_assign(a, b);
  return a;
}
RefPair ref_mul(const RefPair& a, const RefPair& b) {
  return {sub(fq_mul(a.c0, b.c0), fq_mul(a.c1, b.c1)), add(fq_mul(a.c0, b.c1), fq_mul(a.c1, b.c0))};
}

W12 random_pair(std::mt19937_64& rng) {
  W12 w;
  const W6 a = random_below_q(rng), b = random_below_q(rng);
  std::copy(a.begin(), a.end(), w.begin());
  std::copy(b.begin(), b.end(), w.begin() + 6);
  return w;
}

std::vector<W12> sample_pairs(std::mt19937_64& rng) {
  std::vector<W12> out;
  const auto edges = edge_values();
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const W6 a = w6(edges[i]), b = w6(edges[(i * 5 + 3) % edges.size()]);
    W12 w;
    std::copy(a.begin(), a.end(), w.begin());
    std::copy(b.begin(), b.end(), w.begin() + 6);
    out.push_back(w);
  }
  for (int i = 0; i < 16; ++i) out.push_back(random_pair(rng));
  return out;
}

mpz_class component(const W12& w, int i) { return mpz_of_words(w.data() + 6 * i, 6); }
mpz_class wide_component(const W12x2& w, int i) { return mpz_of_words(w.data() + 12 * i, 12); }

TEST(Fp384x2, ProductAndSquareMatchTheReference) {
  auto rng = test_rng();
  const auto pairs = sample_pairs(rng);
  for (const auto& a : pairs) {
    for (const auto& b : pairs) {
      W12 r;
      gpu::fp384x2_mont_mul(r.data(), a.data(), b.data(), q, ninv);
      ASSERT_EQ(r, words_of_ref(ref_mul(ref_of(a), ref_of(b))));
    }
    W12 s, lazy;
    gpu::fp384x2_mont_square(s.data(), a.data(), q, ninv);
    EXPECT_EQ(s, words_of_ref(ref_mul(ref_of(a), ref_of(a))));
    gpu::fp384x2_mont_square_lazy(lazy.data(), a.data(), q, ninv);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(mod_q(component(lazy, i)), component(s, i));
  }
}

// The lazy square also takes components up to 2q (the unreduced outputs of lazy routines).
TEST(Fp384x2, LazySquareTakesComponentsBelowTwiceQ) {
  auto rng = test_rng();
  for (int i = 0; i < 40; ++i) {
    const mpz_class x0 = mpz_of(random_below_q(rng)) + (i % 2 ? kQ : 0);
    const mpz_class x1 = mpz_of(random_below_q(rng)) + (i % 4 >= 2 ? kQ : 0);
    W12 a;
    const W6 a0 = w6(x0), a1 = w6(x1);
    std::copy(a0.begin(), a0.end(), a.begin());
    std::copy(a1.begin(), a1.end(), a.begin() + 6);
    W12 lazy;
    gpu::fp384x2_mont_square_lazy(lazy.data(), a.data(), q, ninv);
    EXPECT_EQ(mod_q(component(lazy, 0)), mont_product(x0 + x1, x0 - x1)) << i;
    EXPECT_EQ(mod_q(component(lazy, 1)), mod_q(2 * mont_product(x0, x1))) << i;
  }
}

TEST(Fp384x2, WideComponentsReduceToTheProduct) {
  auto rng = test_rng();
  const auto pairs = sample_pairs(rng);
  for (const auto& a : pairs) {
    const mpz_class a0 = component(a, 0), a1 = component(a, 1);
    for (const auto& b : pairs) {
      const mpz_class b0 = component(b, 0), b1 = component(b, 1);
      W12x2 w;
      gpu::fp384x2_mul_wide(w.data(), a.data(), b.data(), q);
      // Canonical inputs: the differences are the exact ones modulo q * 2^384.
      const mpz_class m = kQ * kTwo384;
      const auto mod_m = [&m](const mpz_class& v) {
        mpz_class r = v % m;
        return r < 0 ? mpz_class(r + m) : r;
      };
      ASSERT_EQ(wide_component(w, 0), mod_m(a0 * b0 - a1 * b1));
      ASSERT_EQ(wide_component(w, 1), mod_m((a0 + a1) * (b0 + b1) - a0 * b0 - a1 * b1));
      W12 reduced, product;
      gpu::fp384_mont_reduce(reduced.data(), w.data(), q, ninv);
      gpu::fp384_mont_reduce(reduced.data() + 6, w.data() + 12, q, ninv);
      gpu::fp384x2_mont_mul(product.data(), a.data(), b.data(), q, ninv);
      ASSERT_EQ(reduced, product);
    }
    W12x2 s;
    gpu::fp384x2_square_wide(s.data(), a.data(), q);
    EXPECT_EQ(wide_component(s, 0), (a0 + a1) * mod_q(a0 - a1));
    EXPECT_EQ(wide_component(s, 1), 2 * a0 * a1);
  }
}

TEST(Fp384x2, ComponentwiseRoutinesAndTheProductByOnePlusU) {
  auto rng = test_rng();
  const auto pairs = sample_pairs(rng);
  for (const auto& a : pairs) {
    const RefPair ra = ref_of(a);
    const W12 b = random_pair(rng);
    const RefPair rb = ref_of(b);
    W12 r;
    gpu::fp384x2_add_mod(r.data(), a.data(), b.data(), q);
    EXPECT_EQ(r, words_of_ref({add(ra.c0, rb.c0), add(ra.c1, rb.c1)}));
    gpu::fp384x2_sub_mod(r.data(), a.data(), b.data(), q);
    EXPECT_EQ(r, words_of_ref({sub(ra.c0, rb.c0), sub(ra.c1, rb.c1)}));
    gpu::fp384x2_triple(r.data(), a.data(), q);
    EXPECT_EQ(r, words_of_ref({add(add(ra.c0, ra.c0), ra.c0), add(add(ra.c1, ra.c1), ra.c1)}));
    gpu::fp384x2_times_8(r.data(), a.data(), q);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(component(r, i), mod_q(8 * component(a, i)));
    gpu::fp384x2_mul_by_1_plus_u(r.data(), a.data(), q);
    const W6 one_mont = w6(mod_q(kTwo384));
    W12 one_plus_u;
    std::copy(one_mont.begin(), one_mont.end(), one_plus_u.begin());
    std::copy(one_mont.begin(), one_mont.end(), one_plus_u.begin() + 6);
    EXPECT_EQ(r, words_of_ref(ref_mul(ra, ref_of(one_plus_u))));
  }
}

TEST(Fp384x2, ResultsMayShareStorageWithOperands) {
  auto rng = test_rng();
  for (int i = 0; i < 8; ++i) {
    const W12 a = random_pair(rng), b = random_pair(rng);
    W12 expected, x;
    gpu::fp384x2_mont_mul(expected.data(), a.data(), b.data(), q, ninv);
    x = a;
    gpu::fp384x2_mont_mul(x.data(), x.data(), b.data(), q, ninv);
    EXPECT_EQ(x, expected);
    x = b;
    gpu::fp384x2_mont_mul(x.data(), a.data(), x.data(), q, ninv);
    EXPECT_EQ(x, expected);
    gpu::fp384x2_mont_square(expected.data(), a.data(), q, ninv);
    x = a;
    gpu::fp384x2_mont_square(x.data(), x.data(), q, ninv);
    EXPECT_EQ(x, expected);
    gpu::fp384x2_mont_square_lazy(expected.data(), a.data(), q, ninv);
    x = a;
    gpu::fp384x2_mont_square_lazy(x.data(), x.data(), q, ninv);
    EXPECT_EQ(x, expected);
    gpu::fp384x2_mul_by_1_plus_u(expected.data(), a.data(), q);
    x = a;
    gpu::fp384x2_mul_by_1_plus_u(x.data(), x.data(), q);
    EXPECT_EQ(x, expected);
  }
}

uint32_t expected_code(const mpz_class& a0, const mpz_class& a1) {
  const auto sign = [](const mpz_class& v) { return v > (kQ - 1) / 2 ? 2u : 0u; };
  const uint32_t parity = a0 == 0 ? (a1 % 2 == 1 ? 1u : 0u) : (a0 % 2 == 1 ? 1u : 0u);
  return parity | (a1 == 0 ? sign(a0) : sign(a1));
}

TEST(Fp384x2, SignParityLooksAtTheOtherComponentWhenOneIsZero) {
  auto rng = test_rng();
  auto values = samples_below_q(rng, 6);
  for (const auto& x0 : values) {
    for (const auto& x1 : values) {
      W12 a, m;
      const W6 a0 = w6(x0), a1 = w6(x1), m0 = w6(mod_q(x0 * kTwo384)), m1 = w6(mod_q(x1 * kTwo384));
      std::copy(a0.begin(), a0.end(), a.begin());
      std::copy(a1.begin(), a1.end(), a.begin() + 6);
      std::copy(m0.begin(), m0.end(), m.begin());
      std::copy(m1.begin(), m1.end(), m.begin() + 6);
      EXPECT_EQ(gpu::fp384x2_sign_parity(a.data(), q), expected_code(x0, x1)) << x0 << ", " << x1;
      EXPECT_EQ(gpu::fp384x2_sign_parity_mont(m.data(), q, ninv), expected_code(x0, x1)) << x0 << ", " << x1;
    }
  }
}

}  // namespace
}  // namespace zuro::testing::host_arith
