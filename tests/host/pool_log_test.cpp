#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/log/pool_log.h"
#include "host/pool_library_double.h"

namespace zuro::host {
namespace {

using testing::PoolLibraryDouble;
using testing::RecordedSet;

TEST(PoolLog, EachLevelGoesOutAsItsSetKindWithTheTextLength) {
  PoolLibraryDouble& pool = PoolLibraryDouble::instance();
  pool.reset();
  const PoolSetFunction set = PoolLibraryDouble::library().set;
  log_error(set, "create proving fail.");
  log_info(set, "Tool Version: %s", "v1.0.6");
  log_notice(set, "Batch: %d", -4);
  const auto calls = pool.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, 4);
  EXPECT_EQ(calls[0].text, "create proving fail.");
  EXPECT_EQ(calls[0].length, 20);
  EXPECT_EQ(calls[1].kind, 3);
  EXPECT_EQ(calls[1].text, "Tool Version: v1.0.6");
  EXPECT_EQ(calls[1].length, 20);
  EXPECT_EQ(calls[2].kind, 6);
  EXPECT_EQ(calls[2].text, "Batch: -4");
  EXPECT_EQ(calls[2].length, 9);
}

TEST(PoolLog, ALongLineKeepsItsFirst102399Characters) {
  PoolLibraryDouble& pool = PoolLibraryDouble::instance();
  const PoolSetFunction set = PoolLibraryDouble::library().set;
  struct Case {
    size_t formatted;
    size_t kept;
  };
  for (const Case c : {Case{102398, 102398}, Case{102399, 102399}, Case{102400, 102399}, Case{200000, 102399}}) {
    pool.reset();
    // Varying characters so a cut at the wrong end or a shifted copy would show.
    std::string line(c.formatted, ' ');
    for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('a' + i % 26);
    log_info(set, "%s", line.c_str());
    const auto calls = pool.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].length, static_cast<int64_t>(c.kept)) << c.formatted;
    EXPECT_EQ(calls[0].text, line.substr(0, c.kept)) << c.formatted;
  }
}

int64_t terminated_length = -1;
void record_terminated_length(int32_t, const void* data, int64_t) {
  terminated_length = static_cast<int64_t>(std::strlen(static_cast<const char*>(data)));
}

TEST(PoolLog, TheCutTextIsTerminatedRightAfterTheKeptCharacters) {
  const std::string line(150000, 'q');
  log_error(&record_terminated_length, "%s", line.c_str());
  EXPECT_EQ(terminated_length, 102399);
}

TEST(PoolLog, AnEmptyLineGoesOutWithLengthZero) {
  PoolLibraryDouble& pool = PoolLibraryDouble::instance();
  pool.reset();
  log_notice(PoolLibraryDouble::library().set, "%s", "");
  const auto calls = pool.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, 6);
  EXPECT_EQ(calls[0].length, 0);
}

}  // namespace
}  // namespace zuro::host
