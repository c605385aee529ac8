#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/library/version_handshake.h"
#include "host/pool_library_double.h"

namespace zuro::host {
namespace {

using testing::PoolLibraryDouble;

// The text in a heap block of exactly its size, so a read past the terminator is an
// address-sanitizer error rather than a silent read of whatever follows.
std::unique_ptr<char[]> exact_copy(const std::string& text) {
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

TEST(PoolVersion, OnlyTheExactTextMatches) {
  struct Case {
    const char* version;
    bool matches;
  };
  const Case cases[] = {
      {"", false},       {"v", false},       {"v1", false},      {"v1.0.", false},
      {"v1.0.6", true},  {"v1.0.60", false}, {"v1.0.6 ", false}, {"v1.0.7", false},
      {"v1.0.5", false}, {"V1.0.6", false},  {"w1.0.6", false},  {"v1.1.6", false},
  };
  for (const Case& c : cases) EXPECT_EQ(pool_version_matches(exact_copy(c.version).get()), c.matches) << c.version;
  EXPECT_FALSE(pool_version_matches(nullptr));
}

void ignore_job(const void*, uint32_t) {}

TEST(PoolHandshake, AMatchingLibraryGetsTheAnnouncementsThenTheSubscription) {
  PoolLibraryDouble& pool = PoolLibraryDouble::instance();
  pool.reset();
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(pool_handshake(PoolLibraryDouble::library(), &ignore_job, 1, out));
  EXPECT_EQ(std::ftell(out), 0);
  std::fclose(out);

  const auto calls = pool.calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, 10);
  EXPECT_EQ(calls[0].text, "v1.0.4");
  EXPECT_EQ(calls[0].length, 6);
  EXPECT_EQ(calls[1].kind, 11);
  EXPECT_EQ(calls[1].text, "5");
  EXPECT_EQ(calls[1].length, 1);
  EXPECT_EQ(calls[2].kind, 12);
  EXPECT_EQ(calls[2].text, "2023-01-03 20:36:48 GMT ");
  EXPECT_EQ(calls[2].length, 24);
  EXPECT_EQ(calls[3].kind, 1);
  EXPECT_EQ(calls[3].data, reinterpret_cast<const void*>(&ignore_job));
  EXPECT_EQ(calls[3].length, 1);
}

TEST(PoolHandshake, AnotherVersionIsReportedOnTheConsoleAndNothingIsSent) {
  PoolLibraryDouble& pool = PoolLibraryDouble::instance();
  for (const char* version : {"", "v1", "v1.0.60", "v1.0.7"}) {
    pool.reset();
    pool.set_version(version);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(pool_handshake(PoolLibraryDouble::library(), &ignore_job, 1, out)) << version;
    std::rewind(out);
    char printed[256] = {};
    const size_t n = std::fread(printed, 1, sizeof printed - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(printed, n), std::string("tools.dll file version needs v1.0.6, ") + version +
                                           ", please download and update again from GitHub\n");
    EXPECT_TRUE(pool.calls().empty()) << version;
  }
}

}  // namespace
}  // namespace zuro::host
