#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "host/config/config.h"
#include "host/pool_library_double.h"

namespace zuro::host {
namespace {

using testing::PoolLibraryDouble;

TEST(ConfigInt, ReadsLeadingDecimalDigits) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {
      {"", 0},
      {"12", 12},
      {"12abc", 12},
      {"-3", -3},
      {"+5", 5},
      {"   7", 7},
      {"\t\n\v\f\r 42", 42},
      {"007", 7},
      {"1.9", 1},
      {"0x10", 0},
      {"abc", 0},
      {"-", 0},
      {"- 3", 0},
      {"--3", 0},
      {"2147483647", kMax},
      {"-2147483648", kMin},
      // Outside the 32-bit range: clamped, the same way however many digits follow.
      {"2147483648", kMax},
      {"-2147483649", kMin},
      {"99999999999999999999999999", kMax},
      {"-99999999999999999999999999", kMin},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_config_int(c.text), c.value) << '"' << c.text << '"';
}

TEST(ConfigLookups, AskTheLibraryOnEveryReadAndReadMissingKeysAsEmpty) {
  PoolLibraryDouble& pool = PoolLibraryDouble::instance();
  pool.reset();
  const PoolLibrary library = PoolLibraryDouble::library();
  EXPECT_EQ(config_string(library, "minerName"), "");
  EXPECT_EQ(config_int(library, "extraParams.batch"), 0);

  pool.set_config("minerName", "rig-7");
  pool.set_config("extraParams.batch", " 12abc");
  EXPECT_EQ(config_string(library, "minerName"), "rig-7");
  EXPECT_EQ(config_int(library, "extraParams.batch"), 12);

  // A changed value is seen by the next read: nothing is cached.
  pool.set_config("minerName", "rig-8");
  EXPECT_EQ(config_string(library, "minerName"), "rig-8");
  EXPECT_EQ(pool.get_count(), 5);
}

TEST(ConfigLookups, KeepTheLongestTextThatFitsTheBuffer) {
  PoolLibraryDouble& pool = PoolLibraryDouble::instance();
  pool.reset();
  pool.set_config("extraParams.proveFile", std::string(5000, 'p'));
  EXPECT_EQ(config_string(PoolLibraryDouble::library(), "extraParams.proveFile"), std::string(4095, 'p'));
}

// A library that ignores the terminator and fills the whole buffer.
void fill_without_terminator(int32_t, const char*, char* buffer, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) buffer[i] = 'x';
}

TEST(ConfigLookups, NeverReadPastTheBufferOfAnUnterminatedAnswer) {
  PoolLibrary library = PoolLibraryDouble::library();
  library.get = &fill_without_terminator;
  EXPECT_EQ(config_string(library, "url.proxy"), std::string(4095, 'x'));
}

}  // namespace
}  // namespace zuro::host
