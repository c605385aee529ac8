// Every Set call shows up as one readable line in the record file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pool_library.h"
#include "pool_test_support.h"

namespace zuro::pool_test {
namespace {

TEST(PoolRecord, EachKindGivesItsLine) {
  ScratchFolder folder;
  ScopedConfig config(folder, "");
  const std::string payload_hex(144, 'a');
  struct Case {
    int32_t kind;
    const void* data;
    int64_t value;
    std::string expected;  // the line after its time stamp
  };
  const Case cases[] = {
      {3, "Vezozid Version: 1.0", 20, "INFO Vezozid Version: 1.0"},
      {4, "create proving fail.", 20, "ERROR create proving fail."},
      {6, "submit proof, target 77", 23, "NOTICE submit proof, target 77"},
      {3, "two\nlines", 9, "INFO two\\nlines"},  // one event, one line
      {3, "cut here", 3, "INFO cut"},            // the length counts, not the terminator
      {4, nullptr, 5, "ERROR "},
      {5, nullptr, 1234, "hash rate 1234 H/s"},
      {5, nullptr, -1, "hash rate -1 H/s"},
      {10, "v1.0.4", 6, "miner version v1.0.4"},
      {11, "5", 1, "miner protocol 5"},
      {12, "2023-01-03 20:36:48 GMT ", 24, "miner build date 2023-01-03 20:36:48 GMT "},
      {21, payload_hex.c_str(), 0, "new job payload " + payload_hex},
      {22, nullptr, 4294967295, "new job id 4294967295"},
      {23, "1,1", 0, "ratios 1,1"},
      {23, "-nan,-nan", 0, "ratios -nan,-nan"},
      {99, nullptr, 7, "unknown kind 99, value 7, no data"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Set(c.kind, c.data, c.value), 0);
    const auto lines = read_lines(config.record_path());
    ASSERT_FALSE(lines.empty());
    // "YYYY-MM-DD HH:MM:SS " comes first.
    ASSERT_GT(lines.back().size(), 20u);
    EXPECT_EQ(lines.back().substr(20), c.expected) << "kind " << c.kind;
  }
  EXPECT_EQ(read_lines(config.record_path()).size(), std::size(cases));
}

TEST(PoolRecord, LinesFromManyThreadsDoNotMix) {
  ScratchFolder folder;
  ScopedConfig config(folder, "");
  constexpr int kThreads = 8;
  constexpr int kLinesEach = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      const std::string text = "thread " + std::to_string(t) + " " + std::string(300, static_cast<char>('a' + t));
      for (int i = 0; i < kLinesEach; ++i) Set(3, text.data(), static_cast<int64_t>(text.size()));
    });
  }
  for (auto& thread : threads) thread.join();
  const auto lines = read_lines(config.record_path());
  ASSERT_EQ(lines.size(), size_t{kThreads * kLinesEach});
  std::vector<int> counts(kThreads, 0);
  for (const auto& line : lines) {
    ASSERT_GT(line.size(), 20u);
    const std::string body = line.substr(20);
    ASSERT_EQ(body.rfind("INFO thread ", 0), 0u) << line;
    const int t = body[12] - '0';
    ASSERT_TRUE(t >= 0 && t < kThreads) << line;
    EXPECT_EQ(body, "INFO thread " + std::to_string(t) + " " + std::string(300, static_cast<char>('a' + t)));
    ++counts[t];
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(counts[t], kLinesEach);
}

// The miner reports its ratios every second: all of them are recorded, the console shows
// only the changes.
TEST(PoolRecord, RepeatedRatioLinesStayOffTheConsole) {
  ScratchFolder folder;
  ScopedConfig config(folder, "");
  const char* const ratios[] = {"7,7", "7,7", "7,7", "1,1", "1,1", "7,7"};
  // The library remembers the last ratio line shown for the life of the process: one unlike
  // any of the test's comes first, so that a run before this one changes nothing.
  Set(23, "0,0", 0);
  testing::internal::CaptureStdout();
  for (const char* text : ratios) Set(23, text, 0);
  const std::string console = testing::internal::GetCapturedStdout();
  std::vector<std::string> shown;
  for (size_t start = 0, end; (end = console.find('\n', start)) != std::string::npos; start = end + 1) {
    shown.push_back(console.substr(start + 20, end - start - 20));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"ratios 7,7", "ratios 1,1", "ratios 7,7"}));
  EXPECT_EQ(read_lines(config.record_path()).size(), std::size(ratios) + 1);
}

TEST(PoolRecord, AnEmptyRecordFileSettingKeepsNoFile) {
  ScratchFolder folder;
  ScopedConfig config(folder, "pool.recordFile=\n", false);
  Set(3, "console only", 12);
  EXPECT_FALSE(std::filesystem::exists(config.record_path()));
}

// A record file that cannot be written is said once on the console, with the reason, while
// the lines themselves still show; once the file is written again a later failure is said
// again.
TEST(PoolRecord, AnUnwritableRecordFileIsSaidOnceWithTheReason) {
  ScratchFolder folder;
  enum class Kind { directory, missing_folder, pipe };
  struct Case {
    Kind kind;
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {Kind::directory, folder.file("a-folder"), "not a regular file but a directory"},
      {Kind::missing_folder, folder.file("missing/record.txt"), "No such file or directory"},
      {Kind::pipe, folder.file("a-pipe"), "not a regular file but a named pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.kind == Kind::directory) std::filesystem::create_directory(c.path);
    if (c.kind == Kind::pipe) {
      ASSERT_EQ(::mkfifo(c.path.c_str(), 0600), 0);
    }
    ScopedConfig config(folder, "pool.recordFile=" + c.path + "\n", false);
    testing::internal::CaptureStdout();
    Set(3, "first", 5);
    Set(3, "second", 6);
    const std::string console = testing::internal::GetCapturedStdout();
    const std::string complaint = "ERROR record file " + c.path + " cannot be written (" + c.reason + ")";
    const size_t at = console.find(complaint);
    EXPECT_NE(at, std::string::npos) << console;
    EXPECT_EQ(console.find(complaint, at + 1), std::string::npos) << console;
    EXPECT_NE(console.find("INFO first"), std::string::npos) << console;
    EXPECT_NE(console.find("INFO second"), std::string::npos) << console;
  }

  // Written in between: the next failure is said again.
  const std::string path = folder.file("comes-and-goes.txt");
  ScopedConfig config(folder, "pool.recordFile=" + path + "\n", false);
  const std::string complaint = "ERROR record file " + path + " cannot be written (not a regular file but a directory)";
  for (int round = 0; round < 2; ++round) {
    std::filesystem::remove_all(path);
    Set(3, "written", 7);
    EXPECT_EQ(read_lines(path).size(), 1u);
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    testing::internal::CaptureStdout();
    Set(3, "lost", 4);
    Set(3, "lost", 4);
    const std::string console = testing::internal::GetCapturedStdout();
    const size_t at = console.find(complaint);
    EXPECT_NE(at, std::string::npos) << console;
    EXPECT_EQ(console.find(complaint, at + 1), std::string::npos) << console;
  }
}

}  // namespace
}  // namespace zuro::pool_test
