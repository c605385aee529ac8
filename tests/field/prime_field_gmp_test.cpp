// Differential tests of the scalar and base fields against GMP.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <type_traits>
#include <vector>

#include "field/fq_wide.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

// Runs the same checks over both fields.
template <class F>
struct FieldOps;

template <>
struct FieldOps<Fr> {
  static mpz_class modulus() { return fr_modulus(); }
  static Fr random(TestRng& rng) { return random_fr(rng); }
  static Fr of(const mpz_class& v) { return fr_of(v); }
  static Fr mul(Fr a, const Fr& b) {
    fr_mul_in_place(a, b);
    return a;
  }
  static Fr square(const Fr& a) { return fr_square(a); }
  static Fr add(Fr a, const Fr& b) {
    fr_add_assign(a, b);
    return a;
  }
  static Fr sub(Fr a, const Fr& b) {
    fr_sub_assign(a, b);
    return a;
  }
  static Fr neg(const Fr& a) { return fr_neg(a); }
  static Fr dbl(Fr a) {
    fr_double_in_place(a);
    return a;
  }
  static std::optional<Fr> inverse(const Fr& a) { return fr_inverse(a); }
  static Fr pow(const Fr& a, const mpz_class& e) { return fr_pow(a, from_mpz<4>(e)); }
};

template <>
struct FieldOps<Fq> {
  static mpz_class modulus() { return fq_modulus(); }
  static Fq random(TestRng& rng) { return random_fq(rng); }
  static Fq of(const mpz_class& v) { return fq_of(v); }
  static Fq mul(Fq a, const Fq& b) {
    fq_mul_assign(a, b);
    return a;
  }
  static Fq square(const Fq& a) { return fq_square(a); }
  static Fq add(Fq a, const Fq& b) {
    fq_add_assign(a, b);
    return a;
  }
  static Fq sub(Fq a, const Fq& b) {
    fq_sub_assign(a, b);
    return a;
  }
  static Fq neg(const Fq& a) { return fq_neg(a); }
  static Fq dbl(Fq a) {
    fq_double_in_place(a);
    return a;
  }
  static std::optional<Fq> inverse(const Fq& a) { return fq_inverse(a); }
  static Fq pow(const Fq& a, const mpz_class& e) { return fq_pow(a, from_mpz<6>(e)); }
};

template <class F>
class PrimeFieldVsGmp : public ::testing::Test {};
using FieldTypes = ::testing::Types<Fr, Fq>;
TYPED_TEST_SUITE(PrimeFieldVsGmp, FieldTypes);

// The held integer (Montgomery form) of an element, and the element holding a given integer.
template <class F>
mpz_class held_of(const F& a) {
  return to_mpz(BigInt<F::N>{a.limbs});
}
template <class F>
F holding(const mpz_class& v) {
  return F{from_mpz<F::N>(v).limbs};
}
template <class F>
mpz_class montgomery_r() {
  return mpz_class(1) << (64 * F::N);
}

// Held integers where the limb-level fast paths carry across every limb boundary: all-ones
// low limbs, powers of two at limb edges, the largest values below p, tiny values.
template <class F>
std::vector<mpz_class> edge_held_values() {
  const mpz_class p = FieldOps<F>::modulus();
  std::vector<mpz_class> v = {1,
                              2,
                              3,
                              p - 1,
                              p - 2,
                              p - 3,
                              (p - 1) / 2,
                              (p + 1) / 2,
                              montgomery_r<F>() % p,
                              montgomery_r<F>() * montgomery_r<F>() % p};
  for (std::size_t k = 1; k < F::N; ++k) {
    const mpz_class edge = mpz_class(1) << (64 * k);
    v.push_back(edge - 1);
    v.push_back(edge);
    v.push_back(edge + 1);
    v.push_back(p - edge);
    v.push_back(p - edge + 1);
  }
  // Every limb below the top one all ones, the top one as large as the bound allows.
  const mpz_class top_unit = mpz_class(1) << (64 * (F::N - 1));
  v.push_back((p / top_unit - 1) * top_unit + top_unit - 1);
  v.push_back(p / top_unit * top_unit - 1);
  for (const auto& x : v) EXPECT_TRUE(x > 0 && x < p) << x;
  return v;
}

template <class F>
std::vector<mpz_class> random_held_values(TestRng& rng, int count) {
  std::vector<mpz_class> v;
  for (int i = 0; i < count; ++i) v.push_back(held_of(FieldOps<F>::random(rng)));
  return v;
}

// Random operands plus the values where carries and reductions are most likely to slip.
template <class F>
std::vector<mpz_class> sample_values(TestRng& rng, int random_count) {
  using Ops = FieldOps<F>;
  mpz_class p = Ops::modulus();
  std::vector<mpz_class> v = {0, 1, 2, p - 1, p - 2, (p - 1) / 2, (p + 1) / 2, mpz_class(1) << 64};
  for (int i = 0; i < random_count; ++i) v.push_back(value_of(Ops::random(rng)));
  return v;
}

TYPED_TEST(PrimeFieldVsGmp, ArithmeticMatchesGmp) {
  using Ops = FieldOps<TypeParam>;
  TestRng rng = test_rng();
  const mpz_class p = Ops::modulus();
  auto values = sample_values<TypeParam>(rng, 60);
  for (const auto& x : values) {
    TypeParam a = Ops::of(x);
    ASSERT_EQ(value_of(a), x);
    ASSERT_EQ(value_of(Ops::square(a)), mpz_class(x * x % p));
    ASSERT_EQ(value_of(Ops::neg(a)), mpz_class((p - x) % p));
    ASSERT_EQ(value_of(Ops::dbl(a)), mpz_class(2 * x % p));
    for (const auto& y : values) {
      TypeParam b = Ops::of(y);
      ASSERT_EQ(value_of(Ops::mul(a, b)), mpz_class(x * y % p));
      ASSERT_EQ(value_of(Ops::add(a, b)), mpz_class((x + y) % p));
      ASSERT_EQ(value_of(Ops::sub(a, b)), mpz_class(((x - y) % p + p) % p));
    }
  }
}

TYPED_TEST(PrimeFieldVsGmp, InverseMatchesGmp) {
  using Ops = FieldOps<TypeParam>;
  TestRng rng = test_rng();
  const mpz_class p = Ops::modulus();
  EXPECT_FALSE(Ops::inverse(TypeParam{}).has_value());
  for (const auto& x : sample_values<TypeParam>(rng, 2000)) {
    if (x == 0) continue;
    mpz_class expected;
    mpz_invert(expected.get_mpz_t(), x.get_mpz_t(), p.get_mpz_t());
    auto inv = Ops::inverse(Ops::of(x));
    ASSERT_TRUE(inv.has_value());
    ASSERT_EQ(value_of(*inv), expected) << x;
  }
  // Held integers with few bits exercise the shortest paths of an inversion loop.
  for (uint64_t held : {1ull, 2ull, 3ull, 0x8000000000000000ull}) {
    TypeParam a{};
    a.limbs[0] = held;
    mpz_class x = value_of(a), expected;
    mpz_invert(expected.get_mpz_t(), x.get_mpz_t(), p.get_mpz_t());
    ASSERT_EQ(value_of(*Ops::inverse(a)), expected);
  }
}

TYPED_TEST(PrimeFieldVsGmp, PowMatchesGmp) {
  using Ops = FieldOps<TypeParam>;
  TestRng rng = test_rng();
  const mpz_class p = Ops::modulus();
  for (int i = 0; i < 40; ++i) {
    mpz_class x = value_of(Ops::random(rng));
    mpz_class e = value_of(Ops::random(rng));
    mpz_class expected;
    mpz_powm(expected.get_mpz_t(), x.get_mpz_t(), e.get_mpz_t(), p.get_mpz_t());
    ASSERT_EQ(value_of(Ops::pow(Ops::of(x), e)), expected);
  }
  // Exponent 0 gives one even for base zero; exponent p - 1 gives one for non-zero bases.
  EXPECT_EQ(value_of(Ops::pow(TypeParam{}, 0)), 1);
  EXPECT_EQ(value_of(Ops::pow(Ops::of(12345), p - 1)), 1);
}

// The Montgomery product on held integers: held(a * b) = A * B / R mod p, and squaring
// agrees with it, on the edge values against each other and on random pairs.
TYPED_TEST(PrimeFieldVsGmp, MontgomeryProductOfHeldIntegersMatchesGmp) {
  using Ops = FieldOps<TypeParam>;
  TestRng rng = test_rng();
  const mpz_class p = Ops::modulus();
  mpz_class r_inv;
  mpz_class r = montgomery_r<TypeParam>();
  mpz_invert(r_inv.get_mpz_t(), r.get_mpz_t(), p.get_mpz_t());
  auto values = edge_held_values<TypeParam>();
  values.push_back(0);
  const auto random_values = random_held_values<TypeParam>(rng, 30);
  values.insert(values.end(), random_values.begin(), random_values.end());
  for (const auto& x : values) {
    const TypeParam a = holding<TypeParam>(x);
    ASSERT_EQ(held_of(Ops::square(a)), mpz_class(x * x * r_inv % p)) << x;
    for (const auto& y : values) {
      ASSERT_EQ(held_of(Ops::mul(a, holding<TypeParam>(y))), mpz_class(x * y * r_inv % p)) << x << " * " << y;
    }
  }
  for (int i = 0; i < 20000; ++i) {
    const TypeParam a = Ops::random(rng), b = Ops::random(rng);
    const mpz_class x = held_of(a), y = held_of(b);
    ASSERT_EQ(held_of(Ops::mul(a, b)), mpz_class(x * y * r_inv % p));
    ASSERT_EQ(Ops::square(a), Ops::mul(a, a));
  }
}

// The interleaved product ends at raw = (A B + M p) / R below 2p, M = -A B / p mod R, and a
// final conditional subtraction of p makes it canonical. For a target t and any B, the
// operand A = t R / B mod p makes raw exactly t whenever A B > (t - p) R, so the cases
// around the subtraction's boundary are built directly: t = p - 2, p - 1 (kept), p + 1,
// p + 2 and p + 2^64 (subtracted). Squares are sampled, with the raw value from GMP.
template <class F>
mpz_class raw_montgomery_product(const mpz_class& t) {
  const mpz_class p = FieldOps<F>::modulus(), r = montgomery_r<F>();
  mpz_class p_inv;
  mpz_invert(p_inv.get_mpz_t(), p.get_mpz_t(), r.get_mpz_t());
  mpz_class m = -t * p_inv % r;
  if (m < 0) m += r;
  return (t + m * p) / r;
}

TYPED_TEST(PrimeFieldVsGmp, ProductsAroundTheFinalSubtraction) {
  using Ops = FieldOps<TypeParam>;
  TestRng rng = test_rng();
  const mpz_class p = Ops::modulus(), r = montgomery_r<TypeParam>();
  int hits = 0;
  for (const mpz_class& t :
       {mpz_class(p - 2), mpz_class(p - 1), mpz_class(p + 1), mpz_class(p + 2), mpz_class(p + (mpz_class(1) << 64))}) {
    for (int i = 0; i < 40; ++i) {
      const mpz_class y = held_of(Ops::random(rng));
      if (y == 0) continue;
      mpz_class y_inv;
      mpz_invert(y_inv.get_mpz_t(), y.get_mpz_t(), p.get_mpz_t());
      const mpz_class x = t % p * r % p * y_inv % p;
      if (raw_montgomery_product<TypeParam>(x * y) != t) continue;  // A B too small for this t
      ++hits;
      const TypeParam a = holding<TypeParam>(x), b = holding<TypeParam>(y);
      ASSERT_EQ(held_of(Ops::mul(a, b)), mpz_class(t % p)) << t - p;
      ASSERT_EQ(held_of(Ops::mul(b, a)), mpz_class(t % p)) << t - p;
      if constexpr (std::is_same_v<TypeParam, Fq>) {
        const std::array<Fq, 2> lhs{a, kFqZero}, rhs{b, Ops::random(rng)};
        ASSERT_EQ(held_of(fq_sum_of_products(lhs, rhs)), mpz_class(t % p)) << t - p;
        ASSERT_EQ(held_of(fq_mul_lazy(fq_lazy(a), fq_lazy(b))), mpz_class(t % p)) << t - p;
      }
    }
  }
  EXPECT_GT(hits, 100);
  // Squares: about one in a hundred random operands ends at or above p before the subtraction.
  int subtracted = 0;
  const mpz_class largest = p - 1;
  for (int i = 0; i < 4000; ++i) {
    const mpz_class x = i == 0 ? largest : held_of(Ops::random(rng));
    const mpz_class raw = raw_montgomery_product<TypeParam>(x * x);
    if (raw >= p) ++subtracted;
    ASSERT_EQ(held_of(Ops::square(holding<TypeParam>(x))), mpz_class(raw % p)) << x;
  }
  EXPECT_GT(subtracted, 0);
}

// The lazy product takes operands up to a few q; the unreduced q itself ends exactly at
// raw = q (A B + M q = q (B + M) with B + M = R), which the subtraction must take to zero.
TEST(BaseFieldLazyProduct, UnreducedOperandsAroundTheModulusMatchGmp) {
  TestRng rng = test_rng();
  const mpz_class q = fq_modulus(), r = montgomery_r<Fq>();
  mpz_class r_inv;
  mpz_invert(r_inv.get_mpz_t(), r.get_mpz_t(), q.get_mpz_t());
  const std::vector<mpz_class> lazy{q - 1, q, q + 1, 2 * q - 1, 2 * q, 2 * q + 1, 4 * q - 1, 4 * q};
  for (const mpz_class& u : lazy) {
    const FqLazy<4> a{from_mpz<6>(u).limbs};
    for (int i = 0; i < 50; ++i) {
      const Fq b = i == 0 ? holding<Fq>(q - 1) : random_fq(rng);
      const mpz_class y = held_of(b);
      const mpz_class expected = u * y * r_inv % q;
      ASSERT_EQ(held_of(fq_mul_lazy(a, fq_lazy(b))), expected) << u;
      ASSERT_EQ(held_of(fq_mul_lazy(fq_lazy(b), a)), expected) << u;
      if (u == q && y != 0) {
        ASSERT_EQ(raw_montgomery_product<Fq>(u * y), q);
      }
    }
  }
}

// The inverse of the element holding X holds R^2 / X mod p; checked on tiny held integers,
// values next to p and at limb edges, and many random ones.
TYPED_TEST(PrimeFieldVsGmp, InverseOfHeldIntegersMatchesGmp) {
  using Ops = FieldOps<TypeParam>;
  TestRng rng = test_rng();
  const mpz_class p = Ops::modulus();
  const mpz_class r2 = montgomery_r<TypeParam>() * montgomery_r<TypeParam>() % p;
  auto values = edge_held_values<TypeParam>();
  for (unsigned k = 1; k < 300; ++k) {
    values.push_back(k);
    values.push_back(p - k);
  }
  for (std::size_t bit = 0; bit < 64 * TypeParam::N; ++bit) {
    const mpz_class power = mpz_class(1) << bit;
    if (power < p) values.push_back(power);
    if (power < p) values.push_back(p - power);
  }
  const auto random_values = random_held_values<TypeParam>(rng, 20000);
  values.insert(values.end(), random_values.begin(), random_values.end());
  const TypeParam one = Ops::of(1);
  for (const auto& x : values) {
    mpz_class x_inv;
    mpz_invert(x_inv.get_mpz_t(), x.get_mpz_t(), p.get_mpz_t());
    const TypeParam a = holding<TypeParam>(x);
    const auto inv = Ops::inverse(a);
    ASSERT_TRUE(inv.has_value()) << x;
    ASSERT_EQ(held_of(*inv), mpz_class(r2 * x_inv % p)) << x;
    ASSERT_EQ(Ops::mul(a, *inv), one) << x;
  }
}

// The inversion also runs in constant expressions and agrees with the runtime result.
constexpr Fq kFqSeven = mont::from_hex<FqConfig>("0x7");
constexpr Fr kFrSeven = mont::from_hex<FrConfig>("0x7");
static_assert(*mont::inverse(kFqOne) == kFqOne);
static_assert(*mont::inverse(kFrOne) == kFrOne);
static_assert(!mont::inverse(kFqZero).has_value());
constexpr Fq kFqSevenInverse = *mont::inverse(kFqSeven);
constexpr Fr kFrSevenInverse = *mont::inverse(kFrSeven);
static_assert(mont::square(kFqSevenInverse) == *mont::inverse(mont::square(kFqSeven)));

TEST(PrimeFieldFastPaths, AgreeWithCompileTimeResults) {
  EXPECT_EQ(*fq_inverse(kFqSeven), kFqSevenInverse);
  EXPECT_EQ(*fr_inverse(kFrSeven), kFrSevenInverse);
  EXPECT_EQ(value_of(fq_mul(kFqSeven, kFqSevenInverse)), 1);
  EXPECT_EQ(value_of(fr_mul(kFrSeven, kFrSevenInverse)), 1);
  constexpr Fq kFqSquare = mont::square(kFqSevenInverse);
  EXPECT_EQ(fq_square(kFqSevenInverse), kFqSquare);
}

// (sum of x_j * y_j) / R mod p on held integers, for the two-pair case of every Fq2
// product and for longer and shorter lists; only the first min(len a, len b) pairs count.
TEST(BaseFieldSumOfProducts, MatchesGmp) {
  TestRng rng = test_rng();
  const mpz_class p = fq_modulus();
  mpz_class r_inv;
  mpz_class r = montgomery_r<Fq>();
  mpz_invert(r_inv.get_mpz_t(), r.get_mpz_t(), p.get_mpz_t());
  auto expected = [&](std::span<const Fq> a, std::span<const Fq> b) {
    mpz_class sum = 0;
    for (std::size_t j = 0; j < std::min(a.size(), b.size()); ++j) sum += held_of(a[j]) * held_of(b[j]);
    return mpz_class(sum * r_inv % p);
  };
  EXPECT_EQ(fq_sum_of_products({}, {}), kFqZero);

  auto held = edge_held_values<Fq>();
  held.push_back(0);
  for (const auto& x0 : held) {
    for (const auto& y1 : held) {
      const std::array<Fq, 2> a{holding<Fq>(x0), holding<Fq>(p - 1)}, b{holding<Fq>(p - 1), holding<Fq>(y1)};
      ASSERT_EQ(held_of(fq_sum_of_products(a, b)), expected(a, b)) << x0 << " " << y1;
    }
  }
  for (int i = 0; i < 20000; ++i) {
    const std::array<Fq, 2> a{random_fq(rng), random_fq(rng)}, b{random_fq(rng), random_fq(rng)};
    const Fq got = fq_sum_of_products(a, b);
    ASSERT_EQ(held_of(got), expected(a, b));
    Fq sum = fq_mul(a[0], b[0]);
    fq_add_assign(sum, fq_mul(a[1], b[1]));
    ASSERT_EQ(got, sum);
  }
  // Lengths 1, 3 and mismatched, and 151 pairs of the largest held value: the longest exact
  // sum, as its running total stays below (n + 1) q and must fit six limbs (152 q < 2^384).
  for (std::size_t n : {1u, 3u, 5u, 151u}) {
    std::vector<Fq> a(n), b(n + 1);
    for (auto& x : a) x = random_fq(rng);
    for (auto& y : b) y = random_fq(rng);
    ASSERT_EQ(held_of(fq_sum_of_products(a, b)), expected(a, b)) << n;
    std::vector<Fq> top(n, holding<Fq>(p - 1));
    ASSERT_EQ(held_of(fq_sum_of_products(top, top)), expected(top, top)) << n;
  }
  const std::array<Fq, 3> three{random_fq(rng), random_fq(rng), random_fq(rng)};
  const std::array<Fq, 2> two{random_fq(rng), random_fq(rng)};
  EXPECT_EQ(fq_sum_of_products(three, two), fq_sum_of_products(std::span<const Fq>(three).first(2), two));
}

TEST(ScalarFieldReduction, BytesReduceModOrderForEveryLength) {
  TestRng rng = test_rng();
  const mpz_class r = fr_modulus();
  for (std::size_t len = 0; len <= 80; ++len) {
    for (int fill : {-1, 0x00, 0xff}) {
      std::vector<uint8_t> bytes(len);
      for (auto& b : bytes) b = fill < 0 ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(fill);
      mpz_class expected = 0;
      if (len > 0) mpz_import(expected.get_mpz_t(), len, -1, 1, 0, 0, bytes.data());
      expected %= r;
      ASSERT_EQ(value_of(fr_from_bytes_le_mod_order(bytes)), expected) << "length " << len;
    }
  }
}

}  // namespace
}  // namespace zuro::testing
