// Error texts, metadata parsing, file names and the colour decision of the parameter loaders.
#include <gtest/gtest.h>

#include "base/terminal_colour.h"
#include "commit/params/parameter_file_error.h"
#include "commit/params/parameter_loaders.h"
#include "commit/params/parameter_metadata.h"

namespace zuro {
namespace {

TEST(ParameterFileError, DisplayAndDebugTexts) {
  using E = ParameterFileError;
  const struct {
    ParameterFileError error;
    std::string display;
    std::string debug;
  } cases[] = {
      {E::ChecksumMismatch{"ab", "cd"}, "expected checksum of ab, found checksum of cd",
       "ChecksumMismatch(\"ab\", \"cd\")"},
      {E::Crate{"std::io", "oops \"x\""}, "std::io: oops \"x\"", "Crate(\"std::io\", \"oops \\\"x\\\"\")"},
      {E::Message{"free text"}, "free text", "Message(\"free text\")"},
      {E::RemoteFetchDisabled{}, "Remote fetch is disabled, enable compiler flag for feature", "RemoteFetchDisabled"},
      {E::SizeMismatch{3145736, 3145735}, "Expected size of 3145736, found size of 3145735",
       "SizeMismatch(3145736, 3145735)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_string(c.error), c.display);
    EXPECT_EQ(debug_string(c.error), c.debug);
  }
}

TEST(ParameterFileError, FromIoCarriesTheDebugText) {
  const ParameterFileError e = parameter_error_from_io(io_error_unexpected_eof());
  ASSERT_TRUE(e.is<ParameterFileError::Crate>());
  EXPECT_EQ(to_string(e), "std::io: IoError { kind: UnexpectedEof, message: \"failed to fill whole buffer\" }");
}

// Nested arrays deep enough to overflow the stack of any recursive walk over them.
std::string deeply_nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

constexpr std::size_t kDeep = 100000;

TEST(ParameterMetadata, ReadsChecksumAndSize) {
  const struct {
    std::string text;
    uint64_t size;
  } cases[] = {
      {"{\n  \"checksum\": \"abc\",\n  \"size\": 192\n}", 192},
      {"{\"checksum\": \"abc\", \"size\": 0}", 0},
      {"{\"checksum\": \"abc\", \"size\": -0}", 0},
      {"{\"checksum\": \"abc\", \"size\": 18446744073709551615}", UINT64_MAX},
      {"{\"checksum\": \"abc\", \"size\": 7, \"other\": " + deeply_nested(kDeep) + "}", 7},
  };
  for (const auto& c : cases) {
    const ParameterMetadata m = read_parameter_metadata(c.text);
    EXPECT_EQ(m.checksum, "abc") << c.text.substr(0, 80);
    EXPECT_EQ(m.size, c.size) << c.text.substr(0, 80);
  }
}

TEST(ParameterMetadata, MalformedMetadataStops) {
  const std::string kBadSize = "Failed to retrieve the file size: invalid digit found in string";
  const struct {
    std::string text;
    std::string message;  // a regular expression for the stop's text
  } cases[] = {
      {"{", "Metadata was not well-formatted: "},
      {"{\"size\": 1}", "Failed to parse checksum"},
      {"{\"checksum\": 5, \"size\": 1}", "Failed to parse checksum"},
      {"{\"checksum\": " + deeply_nested(kDeep) + ", \"size\": 1}", "Failed to parse checksum"},
      {deeply_nested(kDeep), "Failed to parse checksum"},
      {"{\"checksum\": \"a\"}", kBadSize},
      {"{\"checksum\": \"a\", \"size\": \"1\"}", kBadSize},
      {"{\"checksum\": \"a\", \"size\": -1}", kBadSize},
      {"{\"checksum\": \"a\", \"size\": 1.0}", kBadSize},
      {"{\"checksum\": \"a\", \"size\": 1e3}", kBadSize},
      {"{\"checksum\": \"a\", \"size\": -0.0}", kBadSize},
      {"{\"checksum\": \"a\", \"size\": 18446744073709551616}", kBadSize},
      {"{\"checksum\": \"a\", \"size\": null}", kBadSize},
      {"{\"checksum\": \"a\", \"size\": true}", kBadSize},
      {"{\"checksum\": \"a\", \"size\": [1]}", kBadSize},
      {"{\"checksum\": \"a\", \"size\": {\"size\": 1}}", kBadSize},
      {"{\"checksum\": \"a\", \"size\": " + deeply_nested(kDeep) + "}", kBadSize},
  };
  for (const auto& c : cases) {
    EXPECT_DEATH((void)read_parameter_metadata(c.text), c.message) << c.text.substr(0, 80);
  }
}

TEST(ParameterMetadata, DecimalSizes) {
  const struct {
    std::string text;
    bool ok;
    uint64_t value;
    std::string error;
  } cases[] = {{"0", true, 0, ""},
               {"+12", true, 12, ""},
               {"007", true, 7, ""},
               {"18446744073709551615", true, UINT64_MAX, ""},
               {"18446744073709551616", false, 0, "number too large to fit in target type"},
               {"99999999999999999999", false, 0, "number too large to fit in target type"},
               // The first fault from the left decides the text.
               {"18446744073709551616x", false, 0, "number too large to fit in target type"},
               {"184467440737095516150", false, 0, "number too large to fit in target type"},
               {"1844674407370955161x6", false, 0, "invalid digit found in string"},
               {"12x", false, 0, "invalid digit found in string"},
               {"x18446744073709551616", false, 0, "invalid digit found in string"},
               {"", false, 0, "cannot parse integer from empty string"},
               {"+", false, 0, "cannot parse integer from empty string"},
               {"-", false, 0, "invalid digit found in string"},
               {"-1", false, 0, "invalid digit found in string"},
               {"++1", false, 0, "invalid digit found in string"},
               {" 1", false, 0, "invalid digit found in string"},
               {"1.5", false, 0, "invalid digit found in string"}};
  for (const auto& c : cases) {
    uint64_t value = 0;
    std::string error;
    EXPECT_EQ(parse_decimal_size(c.text, value, error), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(value, c.value) << c.text;
    else EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ParameterFileName, SevenCharacterChecksumPrefix) {
  EXPECT_EQ(
      parameter_file_name("powers-of-beta-16", "84631bc11e1a6db99db085a8de586014e7dd10e97b42cbd766c105dea014bbd1"),
      "powers-of-beta-16.usrs.84631bc");
  EXPECT_EQ(parameter_file_name("n", "1234567"), "n.usrs.1234567");
  EXPECT_EQ(parameter_file_name("n", "123456"), "n.usrs");
  EXPECT_EQ(parameter_file_name("n", "123456\xC3\xA9"), "n.usrs") << "the cut falls inside a character";
  EXPECT_EQ(parameter_file_name("n", "12345\xC3\xA9x"), "n.usrs.12345\xC3\xA9");
}

TEST(TerminalColour, Decision) {
  const struct {
    const char* clicolor;
    const char* no_color;
    const char* force;
    bool terminal;
    bool colour;
  } cases[] = {
      {nullptr, nullptr, nullptr, true, true}, {nullptr, nullptr, nullptr, false, false},
      {nullptr, nullptr, "1", false, true},    {nullptr, "1", "1", false, true},
      {nullptr, nullptr, "0", true, true},     {nullptr, nullptr, "0", false, false},
      {nullptr, "", nullptr, true, false},     {"0", nullptr, nullptr, true, false},
      {"1", nullptr, nullptr, false, false},   {"1", nullptr, nullptr, true, true},
      {nullptr, "1", "0", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colour_enabled({c.clicolor, c.no_color, c.force, c.terminal}), c.colour)
        << (c.clicolor ? c.clicolor : "-") << " " << (c.no_color ? c.no_color : "-") << " " << (c.force ? c.force : "-")
        << " " << c.terminal;
  }
  EXPECT_EQ(dimmed("x", true), "\x1b[2mx\x1b[0m");
  EXPECT_EQ(dimmed("x", false), "x");
}

TEST(MissingParameterWarning, ExactBytes) {
  EXPECT_EQ(missing_parameter_warning("f.usrs.1234567", "/h/.zuro/resources/f.usrs.1234567", false),
            "\n\xE2\x9A\xA0\xEF\xB8\x8F  \"f.usrs.1234567\" does not exist. Downloading and storing it "
            "(in /h/.zuro/resources/f.usrs.1234567).\n\n");
}

}  // namespace
}  // namespace zuro
