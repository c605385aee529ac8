// The point-flag bits that point encodings carry in the last byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "field/point_flags.h"

namespace zuro {
namespace {

TEST(PointFlags, TopTwoBitsOfTheLastByte) {
  struct Case {
    uint8_t last_byte;
    std::optional<PointFlags> flags;
  };
  const Case cases[] = {
      {0x00, PointFlags::SmallerY}, {0x3f, PointFlags::SmallerY}, {0x01, PointFlags::SmallerY},
      {0x40, PointFlags::Infinity}, {0x7f, PointFlags::Infinity}, {0x80, PointFlags::LargerY},
      {0xbf, PointFlags::LargerY},  {0xc0, std::nullopt},         {0xff, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(point_flags_from_bits(c.last_byte), c.flags) << int(c.last_byte);

  EXPECT_EQ(static_cast<int>(PointFlags::Infinity), 0);
  EXPECT_EQ(static_cast<int>(PointFlags::LargerY), 1);
  EXPECT_EQ(static_cast<int>(PointFlags::SmallerY), 2);
  EXPECT_EQ(point_flags_to_bits(PointFlags::Infinity), 0x40);
  EXPECT_EQ(point_flags_to_bits(PointFlags::LargerY), 0x80);
  EXPECT_EQ(point_flags_to_bits(PointFlags::SmallerY), 0x00);
}

}  // namespace
}  // namespace zuro
