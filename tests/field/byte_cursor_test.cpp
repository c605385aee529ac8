// The byte cursor and the point-flag bits.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "field/byte_cursor.h"
#include "field/point_flags.h"

namespace zuro {
namespace {

TEST(ByteCursor, ReadsCopyAndAdvanceShortReadsTakeNothing) {
  const std::vector<uint8_t> input = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ByteCursor cursor(input);

  std::array<uint8_t, 3> three{};
  ASSERT_TRUE(cursor.read_exact(three).has_value());
  EXPECT_EQ(three, (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(cursor.remaining().data(), input.data() + 3);
  EXPECT_EQ(cursor.size(), 7u);

  std::array<uint8_t, 8> eight{};
  auto short_read = cursor.read_exact(eight);
  ASSERT_FALSE(short_read.has_value());
  EXPECT_EQ(short_read.error(), (IoError{IoErrorKind::UnexpectedEof, "failed to fill whole buffer"}));
  EXPECT_EQ(eight, (std::array<uint8_t, 8>{}));  // nothing copied
  EXPECT_EQ(cursor.remaining().data(), input.data() + 3);
  EXPECT_EQ(cursor.size(), 7u);

  // An empty read always succeeds and moves nothing; the exact remainder can be taken.
  ASSERT_TRUE(cursor.read_exact(std::span<uint8_t>{}).has_value());
  std::array<uint8_t, 7> rest{};
  ASSERT_TRUE(cursor.read_exact(rest).has_value());
  EXPECT_EQ(rest, (std::array<uint8_t, 7>{4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(cursor.size(), 0u);
  ASSERT_TRUE(cursor.read_exact(std::span<uint8_t>{}).has_value());
  std::array<uint8_t, 1> one{};
  EXPECT_FALSE(cursor.read_exact(one).has_value());
}

TEST(ByteCursor, U64IsLittleEndianAndNeedsEightBytes) {
  const std::vector<uint8_t> input = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88, 0xaa, 0xbb, 0xcc};
  ByteCursor cursor(input);
  auto word = cursor.read_u64_le();
  ASSERT_TRUE(word.has_value());
  EXPECT_EQ(word.value(), 0x8807060504030201ull);
  EXPECT_EQ(cursor.size(), 3u);

  auto short_word = cursor.read_u64_le();
  ASSERT_FALSE(short_word.has_value());
  EXPECT_EQ(short_word.error().kind, IoErrorKind::UnexpectedEof);
  EXPECT_EQ(cursor.remaining().data(), input.data() + 8);
}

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
