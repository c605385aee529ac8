// The eight-lane radix-2^52 arithmetic against the scalar field routines, on edge values
// where carries and the final subtraction matter.
#include "commit/domain/fr_lanes8.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

#ifdef ZURO_COMMIT_FR_LANES8

std::vector<Fr> edge_values() {
  const mpz_class r = testing::fr_modulus();
  std::vector<Fr> v;
  // Held (Montgomery) integers are what the lanes see, so the edges are set on those.
  const mpz_class one = 1;
  const std::vector<mpz_class> held_values = {0,
                                              1,
                                              2,
                                              r - 1,
                                              r - 2,
                                              (r - 1) / 2,
                                              (r + 1) / 2,
                                              one << 252,
                                              (one << 252) - 1,
                                              (one << 52) - 1,
                                              one << 208,
                                              r - (one << 52)};
  for (const mpz_class& held : held_values) {
    v.push_back(Fr{testing::from_mpz<4>(held).limbs});
  }
  testing::TestRng rng = testing::test_rng();
  while (v.size() % 8 != 0 || v.size() < 32) v.push_back(testing::random_fr(rng));
  return v;
}

lanes8::Fr8 broadcast_twiddle(const std::array<Fr, 8>& w) {
  lanes8::Fr8 out;
  for (int k = 0; k < 5; ++k) {
    uint64_t lanes[8];
    for (int i = 0; i < 8; ++i) lanes[i] = lanes8::twiddle_limbs(w[i])[k];
    out.l[k] = _mm512_loadu_si512(lanes);
  }
  return out;
}

// Every ordered pair of edge values through add, sub and the twiddle product.
TEST(FrLanes8, AgreesWithScalarArithmeticOnEdges) {
  const std::vector<Fr> values = edge_values();
  for (std::size_t xi = 0; xi < values.size(); xi += 8) {
    for (std::size_t shift = 0; shift < values.size(); ++shift) {
      std::array<Fr, 8> x, y;
      for (int i = 0; i < 8; ++i) {
        x[i] = values[xi + i];
        y[i] = values[(xi + i + shift) % values.size()];
      }
      const lanes8::Fr8 vx = lanes8::load(x.data()), vy = lanes8::load(y.data());
      std::array<Fr, 8> sum, diff, product, lazy_product, loaded_product;
      lanes8::store(sum.data(), lanes8::add(vx, vy));
      lanes8::store(diff.data(), lanes8::sub(vx, vy));
      lanes8::store(product.data(), lanes8::mont_mul(vx, broadcast_twiddle(y)));
      lanes8::store(loaded_product.data(), lanes8::mont_mul(vx, lanes8::load_times16(y.data())));
      lanes8::store(lazy_product.data(), lanes8::mont_mul(lanes8::sub_lazy(vx, vy), broadcast_twiddle(y)));
      for (int i = 0; i < 8; ++i) {
        Fr s = x[i], d = x[i];
        fr_add_assign(s, y[i]);
        fr_sub_assign(d, y[i]);
        ASSERT_EQ(sum[i], s) << xi << " " << shift << " " << i;
        ASSERT_EQ(diff[i], d) << xi << " " << shift << " " << i;
        ASSERT_EQ(product[i], fr_mul(x[i], y[i])) << xi << " " << shift << " " << i;
        ASSERT_EQ(loaded_product[i], product[i]) << xi << " " << shift << " " << i;
        ASSERT_EQ(lazy_product[i], fr_mul(d, y[i])) << xi << " " << shift << " " << i;
      }
    }
  }
}

#else

TEST(FrLanes8, NotBuiltForThisTarget) { GTEST_SKIP() << "no AVX-512 IFMA on the build target"; }

#endif

}  // namespace
}  // namespace zuro
