#include "gpu/host/host_fp_inverse.h"

#include <gtest/gtest.h>

#include <cstring>

#include "field/fq.h"
#include "gpu/host/fp384_mont.h"
#include "host_arith_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing::host_arith {
namespace {

using gpu::fp_inverse_ct;
using gpu::host_fp_t;

host_fp_t host_of(const Fq& f) {
  host_fp_t h;
  std::memcpy(&h, &f, sizeof(h));
  return h;
}

TEST(FpInverseCt, ZeroGivesZeroAndOneGivesOne) {
  host_fp_t out, zero{};
  std::memset(&out, 0xa5, sizeof(out));
  EXPECT_EQ(fp_inverse_ct(&out, 1, &zero), &out);
  EXPECT_EQ(std::memcmp(&out, &zero, sizeof(out)), 0);
  const host_fp_t one = host_of(kFqOne);
  fp_inverse_ct(&out, 1, &one);
  EXPECT_EQ(std::memcmp(&out, &one, sizeof(out)), 0);
}

TEST(FpInverseCt, ProductWithTheInputIsOneAndMatchesTheFieldLibrary) {
  auto rng = test_rng();
  for (const auto& v : samples_below_q(rng, 100)) {
    if (v == 0) continue;
    const Fq x = fq_of(v);
    const host_fp_t in = host_of(x);
    host_fp_t out;
    fp_inverse_ct(&out, 1, &in);
    host_fp_t product;
    gpu::fp384_mont_mul(product.words, out.words, in.words, q, ninv);
    const host_fp_t one = host_of(kFqOne);
    EXPECT_EQ(std::memcmp(&product, &one, sizeof(one)), 0) << v;
    const host_fp_t expected = host_of(*fq_inverse(x));
    EXPECT_EQ(std::memcmp(&out, &expected, sizeof(out)), 0) << v;
    EXPECT_EQ(value_of(*fq_inverse(x)), inv_mod_q(v));
  }
}

TEST(FpInverseCt, OutputMayBeTheInput) {
  auto rng = test_rng();
  const host_fp_t in = host_of(random_fq(rng));
  host_fp_t expected, x = in;
  fp_inverse_ct(&expected, 1, &in);
  EXPECT_EQ(fp_inverse_ct(&x, 1, &x), &x);
  EXPECT_EQ(std::memcmp(&x, &expected, sizeof(x)), 0);
}

TEST(FpInverseCtDeathTest, NumeratorOtherThanOneAborts) {
  host_fp_t out, in = host_of(kFqOne);
  EXPECT_DEATH(fp_inverse_ct(&out, 2, &in), "");
  EXPECT_DEATH(fp_inverse_ct(&out, 0, &in), "");
}

}  // namespace
}  // namespace zuro::testing::host_arith
