#include "gpu/host/bytes_ct.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/test_rng.h"

namespace zuro::testing {
namespace {

using gpu::bytes_are_equal;
using gpu::bytes_are_zero;

TEST(BytesCt, ZeroTestSeesOneNonZeroByteAnywhere) {
  for (uint32_t len : {16u, 48u, 144u, 192u}) {
    std::vector<uint8_t> bytes(len, 0);
    EXPECT_EQ(bytes_are_zero(bytes.data(), len), 1u) << len;
    for (uint32_t i = 0; i < len; ++i) {
      for (uint8_t value : {uint8_t{1}, uint8_t{0x80}, uint8_t{0xff}}) {
        bytes[i] = value;
        EXPECT_EQ(bytes_are_zero(bytes.data(), len), 0u) << "len " << len << ", byte " << i;
        bytes[i] = 0;
      }
    }
  }
}

TEST(BytesCt, ZeroTestReadsOnlyTheGivenLength) {
  std::vector<uint8_t> bytes(64, 0);
  bytes[48] = 1;
  EXPECT_EQ(bytes_are_zero(bytes.data(), 48), 1u);
  EXPECT_EQ(bytes_are_zero(bytes.data(), 64), 0u);
}

TEST(BytesCt, EqualityTestSeesOneDifferingByteAnywhere) {
  auto rng = test_rng();
  for (uint32_t len : {16u, 48u, 96u}) {
    std::vector<uint8_t> a(len), b;
    for (auto& x : a) x = static_cast<uint8_t>(rng());
    b = a;
    EXPECT_EQ(bytes_are_equal(a.data(), b.data(), len), 1u);
    for (uint32_t i = 0; i < len; ++i) {
      for (uint8_t flip : {uint8_t{1}, uint8_t{0x80}}) {
        b[i] ^= flip;
        EXPECT_EQ(bytes_are_equal(a.data(), b.data(), len), 0u) << "len " << len << ", byte " << i;
        b[i] ^= flip;
      }
    }
  }
}

using SelectFn = void (*)(void*, const void*, const void*, uint32_t);

TEST(BytesCt, SelectionTakesAForAnyNonZeroSelector) {
  auto rng = test_rng();
  const std::vector<std::pair<std::size_t, SelectFn>> routines = {
      {32, gpu::bytes_select_32},   {48, gpu::bytes_select_48},   {96, gpu::bytes_select_96},
      {144, gpu::bytes_select_144}, {192, gpu::bytes_select_192}, {288, gpu::bytes_select_288}};
  for (const auto& [size, select] : routines) {
    std::vector<uint8_t> a(size), b(size);
    for (auto& x : a) x = static_cast<uint8_t>(rng());
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    for (uint32_t sel : {0u, 1u, 2u, 0x80000000u, 0xffffffffu}) {
      // Guard bytes around the result catch a write past its end.
      std::vector<uint8_t> out(size + 32, 0x5c);
      select(out.data() + 16, a.data(), b.data(), sel);
      const auto& expected = sel != 0 ? a : b;
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + 16)) << size << ", sel " << sel;
      for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(out[i], 0x5c);
        EXPECT_EQ(out[size + 16 + i], 0x5c);
      }
      // Over either operand.
      std::vector<uint8_t> x = a;
      select(x.data(), x.data(), b.data(), sel);
      EXPECT_EQ(x, expected);
      x = b;
      select(x.data(), a.data(), x.data(), sel);
      EXPECT_EQ(x, expected);
    }
  }
}

}  // namespace
}  // namespace zuro::testing
