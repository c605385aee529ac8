// Differential tests of the scalar and base fields against GMP.
#include <gtest/gtest.h>

#include <vector>

#include "field/gmp_oracle.h"

namespace zuro::testing {
namespace {

// Runs the same checks over both fields.
template <class F>
struct FieldOps;

template <>
struct FieldOps<Fr> {
  static mpz_class modulus() { return fr_modulus(); }
  static Fr random(std::mt19937_64& rng) { return random_fr(rng); }
  static Fr of(const mpz_class& v) { return fr_of(v); }
  static Fr mul(Fr a, const Fr& b) { fr_mul_in_place(a, b); return a; }
  static Fr square(const Fr& a) { return fr_square(a); }
  static Fr add(Fr a, const Fr& b) { fr_add_assign(a, b); return a; }
  static Fr sub(Fr a, const Fr& b) { fr_sub_assign(a, b); return a; }
  static Fr neg(const Fr& a) { return fr_neg(a); }
  static Fr dbl(Fr a) { fr_double_in_place(a); return a; }
  static std::optional<Fr> inverse(const Fr& a) { return fr_inverse(a); }
  static Fr pow(const Fr& a, const mpz_class& e) { return fr_pow(a, from_mpz<4>(e)); }
};

template <>
struct FieldOps<Fq> {
  static mpz_class modulus() { return fq_modulus(); }
  static Fq random(std::mt19937_64& rng) { return random_fq(rng); }
  static Fq of(const mpz_class& v) { return fq_of(v); }
  static Fq mul(Fq a, const Fq& b) { fq_mul_assign(a, b); return a; }
  static Fq square(const Fq& a) { return fq_square(a); }
  static Fq add(Fq a, const Fq& b) { fq_add_assign(a, b); return a; }
  static Fq sub(Fq a, const Fq& b) { fq_sub_assign(a, b); return a; }
  static Fq neg(const Fq& a) { return fq_neg(a); }
  static Fq dbl(Fq a) { fq_double_in_place(a); return a; }
  static std::optional<Fq> inverse(const Fq& a) { return fq_inverse(a); }
  static Fq pow(const Fq& a, const mpz_class& e) { return fq_pow(a, from_mpz<6>(e)); }
};

template <class F>
class PrimeFieldVsGmp : public ::testing::Test {};
using FieldTypes = ::testing::Types<Fr, Fq>;
TYPED_TEST_SUITE(PrimeFieldVsGmp, FieldTypes);

// Random operands plus the values where carries and reductions are most likely to slip.
template <class F>
std::vector<mpz_class> sample_values(std::mt19937_64& rng, int random_count) {
  using Ops = FieldOps<F>;
  mpz_class p = Ops::modulus();
  std::vector<mpz_class> v = {0, 1, 2, p - 1, p - 2, (p - 1) / 2, (p + 1) / 2, mpz_class(1) << 64};
  for (int i = 0; i < random_count; ++i) v.push_back(value_of(Ops::random(rng)));
  return v;
}

TYPED_TEST(PrimeFieldVsGmp, ArithmeticMatchesGmp) {
  using Ops = FieldOps<TypeParam>;
  std::mt19937_64 rng(1);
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
  std::mt19937_64 rng(2);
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
  std::mt19937_64 rng(3);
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

TEST(ScalarFieldReduction, BytesReduceModOrderForEveryLength) {
  std::mt19937_64 rng(4);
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
