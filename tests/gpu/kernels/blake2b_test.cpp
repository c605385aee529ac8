// The device BLAKE2b-512, run on the CPU, against RFC 7693's example and OpenSSL.
#include "gpu/kernels/blake2b.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "gpu/kernels/openssl_blake2b.h"
#include "support/test_rng.h"

namespace {

std::array<uint8_t, 64> device_blake2b(const std::vector<uint8_t>& message) {
  uint8_t digest[64];
  algorithms::blake2b_512_single_block(message.data(), static_cast<uint32_t>(message.size()), digest);
  std::array<uint8_t, 64> out;
  for (int i = 0; i < 64; ++i) out[i] = digest[i];
  return out;
}

// RFC 7693, appendix A: BLAKE2b-512("abc").
TEST(DeviceBlake2b, RfcExampleAbc) {
  const std::array<uint8_t, 64> expected = {
      0xBA, 0x80, 0xA5, 0x3F, 0x98, 0x1C, 0x4D, 0x0D, 0x6A, 0x27, 0x97, 0xB6, 0x9F, 0x12, 0xF6, 0xE9,
      0x4C, 0x21, 0x2F, 0x14, 0x68, 0x5A, 0xC4, 0xB7, 0x4B, 0x12, 0xBB, 0x6F, 0xDB, 0xFF, 0xA2, 0xD1,
      0x7D, 0x87, 0xC5, 0x39, 0x2A, 0xAB, 0x79, 0x2D, 0xC2, 0x52, 0xD5, 0xDE, 0x45, 0x33, 0xCC, 0x95,
      0x18, 0xD3, 0x8A, 0xA8, 0xDB, 0xF1, 0x92, 0x5A, 0xB9, 0x23, 0x86, 0xED, 0xD4, 0x00, 0x99, 0x23};
  EXPECT_EQ(device_blake2b({'a', 'b', 'c'}), expected);
}

// Every message length one block holds, from empty to a full block, on random bytes.
TEST(DeviceBlake2b, MatchesOpenSslForEveryOneBlockLength) {
  zuro::testing::TestRng rng = zuro::testing::test_rng();
  for (std::size_t length = 0; length <= 128; ++length) {
    std::vector<uint8_t> message(length);
    for (auto& byte : message) byte = static_cast<uint8_t>(rng());
    EXPECT_EQ(device_blake2b(message), zuro::testing::openssl_blake2b512(message)) << length;
  }
}

}  // namespace
