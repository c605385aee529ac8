#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/text/hex.h"

namespace zuro::host {
namespace {

TEST(HexDecode, ReadsPairsAndStopsWhereThePairsEnd) {
  struct Case {
    std::string_view text;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"", {}},
      {"00ff7f80", {0x00, 0xff, 0x7f, 0x80}},
      {"ABcdEF", {0xab, 0xcd, 0xef}},
      {"abcdef", {0xab, 0xcd, 0xef}},
      {"  0a\t0b\r\n0c\v\f0d", {0x0a, 0x0b, 0x0c, 0x0d}},  // blanks between pairs are read through
      {"0a 0b", {0x0a, 0x0b}},
      {"0a0 b", {0x0a}},        // a blank inside a pair ends the decoding
      {"0a0b0", {0x0a, 0x0b}},  // a trailing lone digit is dropped
      {"0a0g12", {0x0a}},       // a second character that is no digit drops the first
      {"0ax112", {0x0a}},       // a first character that is no digit stops
      {std::string_view("0a\0"
                        "12",
                        5),
       {0x0a}},
      {"12 ", {0x12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(hex_decode(c.text), c.bytes);
  }
}

TEST(HexEncode, WritesLowercasePairsThatDecodeBack) {
  std::vector<uint8_t> all(256);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
  const std::string text = hex_encode(all);
  ASSERT_EQ(text.size(), 512u);
  EXPECT_EQ(text.substr(0, 8), "00010203");
  EXPECT_EQ(text.substr(504), "fcfdfeff");
  EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(hex_decode(text), all);
  EXPECT_EQ(hex_encode(std::vector<uint8_t>{}), "");
}

}  // namespace
}  // namespace zuro::host
