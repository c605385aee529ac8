#include "gpu/host/fp384_inverse.h"

#include <gtest/gtest.h>

#include "host_arith_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing::host_arith {
namespace {

using gpu::fp384_ct_inverse_wide;
using gpu::inverse_matrix;

// q shifted left until bit 383 is its top bit.
W6 q_left() { return w6(kQ << 7); }

mpz_class signed_of(const uint64_t* w, std::size_t n) {
  mpz_class v = mpz_of_words(w, n);
  if (w[n - 1] >> 63) v -= mpz_class(1) << (64 * n);
  return v;
}

template <std::size_t N>
std::array<uint64_t, N> twos_complement(const mpz_class& v) {
  mpz_class m = v % (mpz_class(1) << (64 * N));
  if (m < 0) m += mpz_class(1) << (64 * N);
  return words_of<N>(m);
}

unsigned long bit_length(const mpz_class& v) { return v == 0 ? 0 : mpz_sizeinbase(v.get_mpz_t(), 2); }

TEST(Fp384Inverse, ResultTimesInputIs2To766ModQ) {
  auto rng = test_rng();
  const W6 left = q_left();
  std::vector<mpz_class> values = samples_below_q(rng, 200);
  for (unsigned k : {1u, 63u, 64u, 65u, 127u, 128u, 129u, 200u, 376u}) values.push_back(mpz_class(1) << k);
  for (const mpz_class& small : {mpz_class(3), mpz_class(5), mpz_class("0xffffffffffffffff")}) values.push_back(small);
  values.push_back(kQ - (mpz_class(1) << 200));
  for (const auto& x : values) {
    if (x == 0) continue;
    const W6 a = w6(x);
    W12 r;
    fp384_ct_inverse_wide(r.data(), a.data(), q, left.data());
    EXPECT_EQ(mod_q(mpz_of(r) * x), mod_q(mpz_class(1) << 766)) << x;
  }
}

TEST(Fp384Inverse, ZeroGivesZero) {
  const W6 left = q_left(), zero{};
  W12 r;
  r.fill(0xa5a5a5a5a5a5a5a5);
  fp384_ct_inverse_wide(r.data(), zero.data(), q, left.data());
  EXPECT_EQ(r, W12{});
}

TEST(Fp384Inverse, ResultMayBeWrittenOverTheInput) {
  auto rng = test_rng();
  const W6 left = q_left();
  const W6 a = random_below_q(rng);
  W12 expected, shared{};
  fp384_ct_inverse_wide(expected.data(), a.data(), q, left.data());
  std::copy(a.begin(), a.end(), shared.begin());
  fp384_ct_inverse_wide(shared.data(), shared.data(), q, left.data());
  EXPECT_EQ(shared, expected);
}

// The approximation keeps word 0 exact and, above 128 bits, the 64 bits below the top bit of
// the larger value; below 2^128 it is exact.
TEST(Fp384Inverse, ApproximationsKeepTheTopBitsOfTheLargerValue) {
  auto rng = test_rng();
  for (int i = 0; i < 200; ++i) {
    const unsigned bits_a = 1 + rng() % 384, bits_b = 1 + rng() % 384;
    const mpz_class a = mpz_of(random_words(rng)) >> (384 - bits_a);
    const mpz_class b = i % 7 == 0 ? mpz_class(0) : mpz_of(random_words(rng)) >> (384 - bits_b);
    uint64_t ax[2], bx[2];
    gpu::inverse_approx_steps(ax, bx, w6(a).data(), w6(b).data());
    const unsigned long n = std::max(bit_length(a), bit_length(b));
    const mpz_class low_mask = (mpz_class(1) << 64) - 1;
    const mpz_class high_a = n <= 128 ? a >> 64 : (a >> (n - 64));
    const mpz_class high_b = n <= 128 ? b >> 64 : (b >> (n - 64));
    EXPECT_EQ(mpz_of_words(ax, 2), (high_a << 64) + (a & low_mask)) << a << " " << b;
    EXPECT_EQ(mpz_of_words(bx, 2), (high_b << 64) + (b & low_mask)) << a << " " << b;
  }
}

// After the steps, a_s * 2^s = f0 * a + g0 * b and b_s * 2^s = f1 * a + g1 * b exactly, and
// with odd b the product a_s * b_s at least halves per step while a_s is non-zero.
TEST(Fp384Inverse, DivisionStepsKeepTheMatrixRelation) {
  auto rng = test_rng();
  for (int i = 0; i < 200; ++i) {
    uint64_t a[2] = {rng(), rng() >> (rng() % 64)}, b[2] = {rng() | 1, rng() >> (rng() % 64)};
    const mpz_class a0 = mpz_of_words(a, 2), b0 = mpz_of_words(b, 2);
    const uint32_t count = i % 3 == 0 ? 22 : 62;
    inverse_matrix m;
    gpu::inverse_steps(m, a, b, count);
    const mpz_class scale = mpz_class(1) << count;
    EXPECT_EQ(mpz_of_words(a, 2) * scale, m.f0 * a0 + m.g0 * b0);
    EXPECT_EQ(mpz_of_words(b, 2) * scale, m.f1 * a0 + m.g1 * b0);
    EXPECT_LE(abs(mpz_class(m.f0)) + abs(mpz_class(m.g0)), scale);
    EXPECT_LE(abs(mpz_class(m.f1)) + abs(mpz_class(m.g1)), scale);
    EXPECT_EQ(b[0] & 1, 1u);
  }
}

// The vector form of the steps (where the target has it) and the plain form agree, equal
// values included (no exchange when a = b).
TEST(Fp384Inverse, BothFormsOfTheStepsAgree) {
  auto rng = test_rng();
  for (int i = 0; i < 300; ++i) {
    uint64_t a[2] = {rng(), rng() >> (rng() % 64)}, b[2] = {rng() | 1, rng() >> (rng() % 64)};
    if (i % 10 == 0) {
      a[0] = b[0];
      a[1] = b[1];
    }
    if (i % 10 == 1) a[0] = a[1] = 0;
    uint64_t a2[2] = {a[0], a[1]}, b2[2] = {b[0], b[1]};
    inverse_matrix m, m2;
    const uint32_t count = 1 + i % 62;
    gpu::inverse_steps(m, a, b, count);
    gpu::inverse_steps_portable(m2, a2, b2, count);
    EXPECT_EQ(a[0], a2[0]);
    EXPECT_EQ(a[1], a2[1]);
    EXPECT_EQ(b[0], b2[0]);
    EXPECT_EQ(b[1], b2[1]);
    EXPECT_EQ(m.f0, m2.f0);
    EXPECT_EQ(m.g0, m2.g0);
    EXPECT_EQ(m.f1, m2.f1);
    EXPECT_EQ(m.g1, m2.g1);
  }
}

TEST(Fp384Inverse, UpdateOfABIsTheExactQuotientMadeNonNegative) {
  auto rng = test_rng();
  for (int i = 0; i < 100; ++i) {
    const mpz_class a = mpz_of(random_below_q(rng)) >> (rng() % 300);
    const mpz_class b = mpz_of(random_below_q(rng)) | 1;
    uint64_t ax[2], bx[2];
    gpu::inverse_approx_steps(ax, bx, w6(a).data(), w6(b).data());
    inverse_matrix m;
    gpu::inverse_steps(m, ax, bx, 62);
    W6 an, bn;
    gpu::inverse_update_ab(an.data(), bn.data(), m, w6(a).data(), w6(b).data());
    const mpz_class scale = mpz_class(1) << 62;
    EXPECT_EQ(mpz_of(an) * scale, m.f0 * a + m.g0 * b);
    EXPECT_EQ(mpz_of(bn) * scale, m.f1 * a + m.g1 * b);
    EXPECT_LT(mpz_of(an), kTwo384 >> 1);
    EXPECT_LT(mpz_of(bn), kTwo384 >> 1);
  }
}

TEST(Fp384Inverse, UpdatesOfUVAreSignedLinearCombinations) {
  auto rng = test_rng();
  const auto entry = [&rng]() {
    const int64_t magnitude = static_cast<int64_t>(rng() >> (2 + rng() % 62));
    return rng() % 2 ? -magnitude : magnitude;
  };
  const auto signed_value = [&rng](unsigned bits) {
    mpz_class v = mpz_of(random_words(rng)) >> (384 - bits);
    return rng() % 2 ? mpz_class(-v) : v;
  };
  for (int i = 0; i < 100; ++i) {
    const inverse_matrix m{entry(), entry(), entry(), entry()};
    const mpz_class u = signed_value(320), v = signed_value(320);  // results within 383 bits
    W6 un, vn;
    gpu::inverse_update_384(un.data(), vn.data(), m, twos_complement<6>(u).data(), twos_complement<6>(v).data());
    EXPECT_EQ(signed_of(un.data(), 6), m.f0 * u + m.g0 * v) << i;
    EXPECT_EQ(signed_of(vn.data(), 6), m.f1 * u + m.g1 * v) << i;

    // Wide v: u' is exact as long as it fits 384 bits, v' in 768 bits.
    const mpz_class vw = (signed_value(320) << 380) + signed_value(300);
    const mpz_class u_small = signed_value(300);
    const inverse_matrix small{entry() >> 20, entry(), entry(), entry()};
    const auto v_words = twos_complement<12>(vw);
    W6 uw;
    W12 vwn;
    gpu::inverse_update_768(uw.data(), vwn.data(), small, twos_complement<6>(u_small).data(), v_words.data());
    const mpz_class u_expected = small.f0 * u_small + small.g0 * signed_of(v_words.data(), 6);
    EXPECT_EQ(uw, twos_complement<6>(u_expected));
    EXPECT_EQ(signed_of(vwn.data(), 12), small.f1 * u_small + small.g1 * vw) << i;
  }
}

}  // namespace
}  // namespace zuro::testing::host_arith
