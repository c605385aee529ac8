// Decimal text against GMP.
#include "field/decimal_display.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

std::vector<mpz_class> sample_integers() {
  std::vector<mpz_class> v = {0, 1, 9, 10, (mpz_class(1) << 64) - 1, mpz_class(1) << 64, (mpz_class(1) << 256) - 1};
  // Each border of the 19-digit groups, where inner zero padding matters.
  mpz_class p = 1;
  for (int k = 1; k <= 77; ++k) {
    p *= 10;
    if (k % 19 == 0 || k % 19 == 1 || k == 77) {
      v.push_back(p - 1);
      v.push_back(p);
      v.push_back(p + 1);
    }
  }
  TestRng rng = test_rng();
  for (int i = 0; i < 300; ++i) {
    Uint256 x;
    for (auto& l : x.limbs) l = rng();
    x[3] >>= rng() % 64;  // vary the length
    if (i % 5 == 0) x[2] = 0;
    v.push_back(to_mpz(x));
  }
  return v;
}

TEST(DecimalDisplay, Uint256MatchesGmp) {
  for (const mpz_class& value : sample_integers()) {
    if (value >= (mpz_class(1) << 256)) continue;
    const Uint256 x = from_mpz<4>(value);
    const std::string expected = value.get_str(10);
    EXPECT_EQ(fmt_uint256(x), expected);
    std::ostringstream out;
    fmt_uint256(x, out);
    EXPECT_EQ(out.str(), expected);
  }
}

TEST(DecimalDisplay, FieldElementsMatchGmp) {
  TestRng rng = test_rng();
  std::vector<mpz_class> values = {0, 1, 5, fr_modulus() - 1, fr_modulus() - 2};
  for (int i = 0; i < 200; ++i) values.push_back(value_of(random_fr(rng)));
  for (const mpz_class& value : values) {
    const Fr a = fr_of(value);
    EXPECT_EQ(fmt_fr(a), value.get_str(10));
    EXPECT_EQ(fmt_fr_with_suffix(a), value.get_str(10) + "field");
    std::ostringstream plain, suffixed;
    fmt_fr(a, plain);
    fmt_fr_with_suffix(a, suffixed);
    EXPECT_EQ(plain.str(), value.get_str(10));
    EXPECT_EQ(suffixed.str(), value.get_str(10) + "field");
  }
}

TEST(DecimalDisplay, KnownTexts) {
  EXPECT_EQ(fmt_fr(kFrZero), "0");
  EXPECT_EQ(fmt_fr_with_suffix(kFrZero), "0field");
  EXPECT_EQ(fmt_fr_with_suffix(fr_from_u64(5)), "5field");
  // r - 1, the curve's published group order minus one.
  EXPECT_EQ(fmt_fr(fr_neg(kFrOne)), "8444461749428370424248824938781546531375899335154063827935233455917409239040");
}

}  // namespace
}  // namespace zuro::testing
