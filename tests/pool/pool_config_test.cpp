// Version and the configuration lookups of Get.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "pool_library.h"
#include "pool_test_support.h"

namespace zuro::pool_test {
namespace {

#ifdef ZURO_POOL_DEFAULT_PRIVATE_KEY
constexpr const char* kDefaultPrivateKey = ZURO_POOL_DEFAULT_PRIVATE_KEY;
#else
constexpr const char* kDefaultPrivateKey = "";
#endif

TEST(PoolVersion, IsTheVersionTheMinerAsksFor) {
  // The miner compares 7 bytes, the terminator included.
  EXPECT_EQ(std::memcmp(Version(), "v1.0.6", 7), 0);
}

TEST(PoolConfig, DefaultsLetTheMinerRunWithoutAFile) {
  ScratchFolder folder;
  ScopedConfig config(folder, "", false);
  unsetenv("ZURO_POOL_CONFIG");
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"minerName", "zuro-stand-in"},          {"extraParams.taskParallel", "2"},
      {"extraParams.taskThreads", "0"},        {"extraParams.cpuAffinityStep", "0"},
      {"extraParams.cpuAffinityStart", "-1"},  {"extraParams.batch", "64"},
      {"extraParams.streamNums", "1"},         {"pool.jobIntervalSeconds", "0"},
      {"pool.recordFile", "pool-record.txt"},  {"url.proxy", ""},
      {"extraParams.proveFile", ""},           {"pool.jobFile", ""},
      {"pool.privateKey", kDefaultPrivateKey},
  };
  for (const auto& c : cases) EXPECT_EQ(config_text(c.key), c.value) << c.key;
}

TEST(PoolConfig, FileValuesOverrideDefaultsAndAnswerAnyKey) {
  ScratchFolder folder;
  ScopedConfig config(folder,
                      "# a comment line\n"
                      "\n"
                      "minerName = rig-7 \n"
                      "extraParams.batch=8\n"
                      "extraParams.batch=16\n"
                      "url.proxy=socks5://127.0.0.1:1080\n"
                      "line without equals sign\n"
                      "  extraParams.proveFile\t=\t/tmp/prove file.bin\r\n"
                      "custom.key=a=b\n");
  EXPECT_EQ(config_text("minerName"), "rig-7");
  EXPECT_EQ(config_text("extraParams.batch"), "16");  // the last line wins
  EXPECT_EQ(config_text("url.proxy"), "socks5://127.0.0.1:1080");
  EXPECT_EQ(config_text("extraParams.proveFile"), "/tmp/prove file.bin");
  EXPECT_EQ(config_text("custom.key"), "a=b");
  EXPECT_EQ(config_text("extraParams.taskParallel"), "2");  // not in the file: the default
  EXPECT_EQ(config_text("line without equals sign"), "");
}

TEST(PoolConfig, AMissingFileFallsBackToDefaults) {
  ScratchFolder folder;
  ScopedConfig config(folder, "");
  setenv("ZURO_POOL_CONFIG", folder.file("no-such-file.conf").c_str(), 1);
  EXPECT_EQ(config_text("minerName"), "zuro-stand-in");
}

TEST(PoolConfig, AMissingKeyLeavesTheBufferUntouched) {
  ScratchFolder folder;
  ScopedConfig config(folder, "minerName=x\n");
  std::vector<char> buffer(16, '#');
  EXPECT_EQ(Get(1, "no.such.key", buffer.data(), 16), -1);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(16, '#'));
  // Other kinds are not lookups.
  EXPECT_EQ(Get(2, "minerName", buffer.data(), 16), -1);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(16, '#'));
  EXPECT_EQ(Get(1, nullptr, buffer.data(), 16), -1);
  EXPECT_EQ(Get(1, "minerName", nullptr, 16), -1);
}

TEST(PoolConfig, AnswersStayInsideTheBufferAndEndInANul) {
  ScratchFolder folder;
  ScopedConfig config(folder, "minerName=abcdef\n");
  struct Case {
    uint32_t size;
    const char* text;
    int32_t answer;
  };
  // The buffer is one byte larger than announced; that byte must stay untouched.
  const Case cases[] = {{0, "", -1}, {1, "", 0}, {2, "a", 1}, {6, "abcde", 5}, {7, "abcdef", 6}, {8, "abcdef", 6}};
  for (const auto& c : cases) {
    std::vector<char> buffer(c.size + 1, '#');
    EXPECT_EQ(Get(1, "minerName", buffer.data(), c.size), c.answer) << c.size;
    if (c.size > 0) {
      EXPECT_EQ(std::strlen(buffer.data()), std::strlen(c.text)) << c.size;
      EXPECT_STREQ(buffer.data(), c.text) << c.size;
    }
    EXPECT_EQ(buffer[c.size], '#') << c.size;
  }
}

// The file is read at every lookup, on the miner's threads: one that is not a regular file (a
// named pipe would hold the lookup for ever) reads as no file.
TEST(PoolConfig, AConfigurationThatIsNotARegularFileReadsAsNone) {
  ScratchFolder folder;
  ScopedConfig config(folder, "", false);
  const std::string pipe = folder.file("config-pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {pipe, folder.file("")}) {
    SCOPED_TRACE(path);
    setenv("ZURO_POOL_CONFIG", path.c_str(), 1);
    EXPECT_EQ(config_text("minerName"), "zuro-stand-in");
  }
}

}  // namespace
}  // namespace zuro::pool_test
