// The byte table of the digest reduction against GMP.
#include "gpu/kernels/static_fr_cache.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include "support/gmp_oracle.h"

namespace {

TEST(StaticFrCache, EntryIsIndexTimesRModR) {
  const mpz_class r = zuro::testing::fr_modulus();
  const mpz_class big_r = mpz_class(1) << 256;
  for (unsigned i = 0; i < static_fr_cache.size(); ++i) {
    mpz_class v;
    mpz_import(v.get_mpz_t(), 8, -1, sizeof(uint32_t), 0, 0, static_fr_cache[i].val);
    ASSERT_EQ(v, i * big_r % r) << i;
  }
  EXPECT_EQ(static_fr_cache.size(), 257u);
}

}  // namespace
