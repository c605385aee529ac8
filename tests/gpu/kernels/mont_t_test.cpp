// The device field type on the CPU: its operators run the 64-bit host field code, while the
// *_limbs32 functions are the device's own 32-bit algorithm. Both must give the same bytes,
// and GMP says which bytes are right.
#include "gpu/kernels/mont_t.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "gpu/kernels/fp_t.h"
#include "gpu/kernels/fr_t.h"
#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace {

using zuro::testing::fq_modulus;
using zuro::testing::fr_modulus;

template <class T>
mpz_class modulus_of();
template <>
mpz_class modulus_of<fr_t>() {
  return fr_modulus();
}
template <>
mpz_class modulus_of<fp_t>() {
  return fq_modulus();
}

template <class T>
mpz_class to_mpz(const T& a) {
  mpz_class v;
  mpz_import(v.get_mpz_t(), T::n, -1, sizeof(uint32_t), 0, 0, a.val);
  return v;
}

template <class T>
T from_mpz(const mpz_class& v) {
  T a{};
  std::size_t count = 0;
  mpz_export(a.val, &count, -1, sizeof(uint32_t), 0, 0, v.get_mpz_t());
  return a;
}

// Fully reduced values where carries, borrows and the final subtraction change behaviour:
// the ends of the range, Montgomery one, the middle, powers of two around the top bit and at
// limb boundaries.
template <class T>
std::vector<T> edge_values() {
  const mpz_class p = modulus_of<T>();
  const std::size_t bits = mpz_sizeinbase(p.get_mpz_t(), 2);
  const mpz_class top = mpz_class(1) << static_cast<unsigned>(bits - 1);
  const mpz_class limb_edge = mpz_class(1) << static_cast<unsigned>(32 * (T::n - 1));
  const mpz_class r_mod_p = (mpz_class(1) << static_cast<unsigned>(32 * T::n)) % p;
  std::vector<mpz_class> values = {0,
                                   1,
                                   2,
                                   r_mod_p,
                                   p - 1,
                                   p - 2,
                                   (p - 1) / 2,
                                   (p + 1) / 2,
                                   top - 1,
                                   top,
                                   top + 1,
                                   mpz_class(0xffffffffu),
                                   limb_edge - 1,
                                   limb_edge,
                                   r_mod_p - 1,
                                   r_mod_p + 1};
  std::vector<T> out;
  for (const mpz_class& v : values) out.push_back(from_mpz<T>(v));
  return out;
}

template <class T>
std::vector<T> random_values(std::size_t count) {
  zuro::testing::TestRng rng = zuro::testing::test_rng();
  const mpz_class p = modulus_of<T>();
  std::vector<T> out;
  for (std::size_t i = 0; i < count; ++i) {
    T a;
    for (auto& limb : a.val) limb = static_cast<uint32_t>(rng());
    out.push_back(from_mpz<T>(to_mpz(a) % p));
  }
  return out;
}

template <class T>
class MontT : public ::testing::Test {};
using DeviceFields = ::testing::Types<fr_t, fp_t>;
TYPED_TEST_SUITE(MontT, DeviceFields);

// The two code paths against each other and against GMP: a + b, a - b, a·b·R^-1 and a·R^-1,
// all mod p, on every pair of edge values and on random pairs.
TYPED_TEST(MontT, HostAndDeviceArithmeticAgreeWithGmp) {
  using T = TypeParam;
  const mpz_class p = modulus_of<T>();
  const mpz_class r_inv = [&] {
    mpz_class inv, r = mpz_class(1) << static_cast<unsigned>(32 * T::n);
    mpz_invert(inv.get_mpz_t(), r.get_mpz_t(), p.get_mpz_t());
    return inv;
  }();
  std::vector<std::pair<T, T>> pairs;
  const std::vector<T> edges = edge_values<T>();
  for (const T& a : edges)
    for (const T& b : edges) pairs.emplace_back(a, b);
  const std::vector<T> randoms = random_values<T>(400);
  for (std::size_t i = 0; i + 1 < randoms.size(); i += 2) pairs.emplace_back(randoms[i], randoms[i + 1]);
  for (const T& a : edges) pairs.emplace_back(a, randoms[0]);

  for (const auto& [a, b] : pairs) {
    const mpz_class va = to_mpz(a), vb = to_mpz(b);
    SCOPED_TRACE(testing::Message() << "a = " << va.get_str(16) << ", b = " << vb.get_str(16));
    const T sum = from_mpz<T>((va + vb) % p);
    const T difference = from_mpz<T>(((va - vb) % p + p) % p);
    const T product = from_mpz<T>(va * vb * r_inv % p);
    const T square = from_mpz<T>(va * va * r_inv % p);
    const T canonical = from_mpz<T>(va * r_inv % p);

    EXPECT_EQ(T::add_limbs32(a, b), sum);
    EXPECT_EQ(a + b, sum);
    EXPECT_EQ(T::sub_limbs32(a, b), difference);
    EXPECT_EQ(a - b, difference);
    EXPECT_EQ(T::mul_limbs32(a, b), product);
    EXPECT_EQ(a * b, product);
    EXPECT_EQ(T::mul_limbs32(a, a), square);
    EXPECT_EQ(a.sqr(), square);
    EXPECT_EQ(T::from_mont_limbs32(a), canonical);
    EXPECT_EQ(a.from_mont(), canonical);
  }
}

// one() is R mod p, and R^2 mod p turns a canonical value into Montgomery form.
TYPED_TEST(MontT, MontgomeryConstants) {
  using T = TypeParam;
  const mpz_class p = modulus_of<T>();
  const mpz_class r = mpz_class(1) << static_cast<unsigned>(32 * T::n);
  EXPECT_EQ(to_mpz(T::one()), r % p);
  EXPECT_TRUE(T::zero().is_zero());
  const T seven = from_mpz<T>(7);
  const T rr = [] {
    if constexpr (std::is_same_v<T, fr_t>) return T::from_limbs(device::BLS12_377_rRR);
    else return T::from_limbs(device::BLS12_377_RR);
  }();
  EXPECT_EQ(to_mpz(T::mul_limbs32(seven, rr)), 7 * r % p);
  EXPECT_EQ(T::from_mont_limbs32(T::mul_limbs32(seven, rr)), seven);
}

}  // namespace
