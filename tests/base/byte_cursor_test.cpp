// The byte cursor.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "base/byte_cursor.h"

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

}  // namespace
}  // namespace zuro
