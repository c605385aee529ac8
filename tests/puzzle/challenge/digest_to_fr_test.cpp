// The digest reduction against GMP: the 64 bytes as one little-endian integer mod r.
#include "puzzle/challenge/digest_to_fr.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

mpz_class le_value(const std::array<uint8_t, 64>& digest) {
  mpz_class v = 0;
  for (std::size_t i = digest.size(); i-- > 0;) v = v * 256 + digest[i];
  return v;
}

std::array<uint8_t, 64> with_halves(const Uint256& low, const Uint256& high) {
  std::array<uint8_t, 64> out{};
  for (int i = 0; i < 32; ++i) {
    out[i] = static_cast<uint8_t>(low[i / 8] >> (8 * (i % 8)));
    out[32 + i] = static_cast<uint8_t>(high[i / 8] >> (8 * (i % 8)));
  }
  return out;
}

TEST(DigestToFr, MatchesTheIntegerModR) {
  Uint256 r_minus_one = kFrModulus;
  r_minus_one[0] -= 1;
  const Uint256 all_ones{{~0ull, ~0ull, ~0ull, ~0ull}};
  const Uint256 zero{};
  std::vector<std::array<uint8_t, 64>> digests = {
      with_halves(zero, zero),        with_halves(all_ones, all_ones), with_halves(kFrModulus, zero),
      with_halves(r_minus_one, zero), with_halves(zero, kFrModulus),   with_halves(kFrModulus, kFrModulus),
      with_halves(all_ones, zero),    with_halves(zero, all_ones),     with_halves(r_minus_one, r_minus_one),
  };
  auto rng = testing::test_rng("digest_to_fr");
  for (int n = 0; n < 500; ++n) {
    std::array<uint8_t, 64> d{};
    for (uint8_t& b : d) b = static_cast<uint8_t>(rng());
    digests.push_back(d);
  }
  const mpz_class r = testing::fr_modulus();
  for (const auto& d : digests) {
    const mpz_class expected = le_value(d) % r;
    EXPECT_EQ(testing::value_of(fr_from_digest512_mod_order(d)), expected);
    EXPECT_EQ(fr_from_digest512_mod_order(d), fr_from_bytes_le_mod_order(d));
  }
}

}  // namespace
}  // namespace zuro
