// Both reductions of a 512-bit digest mod r, the device's byte-by-byte one (run here on the
// device's 32-bit arithmetic) and the CPU build's, against GMP.
#include "gpu/kernels/digest_reduction.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace {

using Digest = std::array<uint64_t, 8>;

// D·R mod r as the limbs a Montgomery-form element stores.
mpz_class expected_montgomery(const Digest& d) {
  mpz_class v;
  mpz_import(v.get_mpz_t(), 8, -1, sizeof(uint64_t), 0, 0, d.data());
  const mpz_class r = zuro::testing::fr_modulus();
  return (v % r) * (mpz_class(1) << 256) % r;
}

mpz_class stored(const fr_t& a) {
  mpz_class v;
  mpz_import(v.get_mpz_t(), 8, -1, sizeof(uint32_t), 0, 0, a.val);
  return v;
}

// Digests at the edges of the chunks and of the byte table: zero, all ones, a single top or
// bottom byte, r itself and multiples of it, the chunk borders at bytes 31, 32, 33 and 62.
std::vector<Digest> edge_digests() {
  std::vector<Digest> out = {Digest{}, Digest{~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull}};
  for (int byte : {0, 30, 31, 32, 33, 61, 62, 63}) {
    Digest d{};
    d[byte / 8] = uint64_t{0xff} << (8 * (byte % 8));
    out.push_back(d);
  }
  const mpz_class r = zuro::testing::fr_modulus();
  const std::vector<mpz_class> multiples = {r, r - 1, r + 1, r * r, (mpz_class(1) << 512) - r, r << 256};
  for (const mpz_class& v : multiples) {
    Digest d{};
    mpz_class masked = v % (mpz_class(1) << 512);
    std::size_t count = 0;
    mpz_export(d.data(), &count, -1, sizeof(uint64_t), 0, 0, masked.get_mpz_t());
    out.push_back(d);
  }
  return out;
}

TEST(DigestReduction, DeviceAndCpuWaysMatchGmp) {
  std::vector<Digest> digests = edge_digests();
  zuro::testing::TestRng rng = zuro::testing::test_rng();
  for (int i = 0; i < 500; ++i) {
    Digest d;
    for (auto& w : d) w = rng();
    digests.push_back(d);
  }
  for (const Digest& d : digests) {
    uint64_t h[8];
    for (int i = 0; i < 8; ++i) h[i] = d[i];
    const mpz_class expected = expected_montgomery(d);
    SCOPED_TRACE(testing::Message() << std::hex << d[7] << " .. " << d[0]);
    EXPECT_EQ(stored(digest_to_fr_bytewise(h)), expected);
    EXPECT_EQ(stored(digest_to_fr_chunked(h)), expected);
  }
}

}  // namespace
