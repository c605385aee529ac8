// Bounded whole-file reads: files at, under and over the limit, files whose size the system
// reports without their bytes existing (sparse), streams with and without an end, and failures
// to open or read; none leaves a descriptor open.
#include "base/file_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zuro {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> pattern(std::size_t n) {
  std::vector<uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}

// Every read must close what it opened, on success and on failure alike.
std::size_t open_descriptor_count() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

class ReadFileWithin : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern_text = (fs::temp_directory_path() / "zuro-file-read-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern_text.data()), nullptr);
    dir_ = pattern_text;
  }
  void TearDown() override {
    for (int fd : open_fds_) ::close(fd);
    fs::remove_all(dir_);
  }

  fs::path write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  // A file that claims `size` bytes while holding none on disk.
  fs::path sparse_file(const std::string& name, uint64_t size) {
    const fs::path path = dir_ / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0) << "sparse file of " << size << " bytes";
    ::close(fd);
    return path;
  }
  fs::path link_to(const std::string& name, const fs::path& target) {
    const fs::path path = dir_ / name;
    fs::create_symlink(target, path);
    return path;
  }
  // A pipe holding `bytes` whose writing end is closed: not a regular file, and it ends.
  fs::path drained_pipe(const std::vector<uint8_t>& bytes) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fds[1]);
    open_fds_.push_back(fds[0]);
    return fs::path("/proc/self/fd") / std::to_string(fds[0]);
  }

  fs::path dir_;
  std::vector<int> open_fds_;
};

TEST_F(ReadFileWithin, SizesAgainstTheLimit) {
  constexpr uint64_t kTiB = uint64_t{1} << 40;
  const std::vector<uint8_t> bytes = pattern(100000);  // more than one read's buffer
  const auto first = [&](std::size_t n) { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + n); };
  const struct {
    const char* what;
    std::function<fs::path()> make;
    std::size_t limit;
    uint64_t size;
    std::vector<uint8_t> contents;  // empty when the file is over the limit
  } cases[] = {
      {"exact size", [&] { return write_file("exact", bytes); }, bytes.size(), bytes.size(), bytes},
      {"one byte short", [&] { return write_file("short", first(99999)); }, bytes.size(), 99999, first(99999)},
      {"empty", [&] { return write_file("empty", {}); }, 0, 0, {}},
      {"no limit", [&] { return write_file("any", bytes); }, SIZE_MAX, bytes.size(), bytes},
      // Over the limit, a regular file has its full size and is not read, so not limit + 1.
      {"one byte long", [&] { return write_file("long", bytes); }, 99999, bytes.size(), {}},
      {"far too long", [&] { return write_file("longer", bytes); }, 10, bytes.size(), {}},
      {"one byte over nothing", [&] { return write_file("one", first(1)); }, 0, 1, {}},
      {"sparse 1 TiB", [&] { return sparse_file("sparse", kTiB); }, 4096, kTiB, {}},
      {"sparse 1 TiB behind a link",
       [&] { return link_to("sparse-link", sparse_file("sparse2", kTiB)); },
       4096,
       kTiB,
       {}},
      // A stream ends the read one byte past the limit, or at its end.
      {"link to /dev/zero", [&] { return link_to("zero", "/dev/zero"); }, 4096, 4097, {}},
      {"link to /dev/zero, limit 0", [&] { return link_to("zero0", "/dev/zero"); }, 0, 1, {}},
      {"link to /dev/zero, limit over a buffer", [&] { return link_to("zero1", "/dev/zero"); }, 200000, 200001, {}},
      {"link to /dev/null", [&] { return link_to("null", "/dev/null"); }, 4096, 0, {}},
      {"pipe of the exact size", [&] { return drained_pipe(first(1000)); }, 1000, 1000, first(1000)},
      {"pipe one byte short", [&] { return drained_pipe(first(999)); }, 1000, 999, first(999)},
      {"pipe one byte long", [&] { return drained_pipe(first(1001)); }, 1000, 1001, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = c.make();
    const std::size_t descriptors = open_descriptor_count();
    auto result = read_file_within(path, c.limit);
    EXPECT_EQ(open_descriptor_count(), descriptors);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(result.value().size, c.size);
    EXPECT_EQ(result.value().bytes, c.contents);
    if (c.size > c.limit) {
      EXPECT_EQ(result.value().bytes.capacity(), 0u) << "no memory kept for a file over the limit";
    }
  }
}

TEST_F(ReadFileWithin, FailuresCarryTheSystemText) {
  const struct {
    const char* what;
    std::function<fs::path()> make;
    std::string message;
  } cases[] = {
      {"missing file", [&] { return dir_ / "absent"; }, "No such file or directory (os error 2)"},
      {"dangling link", [&] { return link_to("dangling", dir_ / "absent"); }, "No such file or directory (os error 2)"},
      {"missing folder", [&] { return dir_ / "absent" / "file"; }, "No such file or directory (os error 2)"},
      {"file used as a folder", [&] { return write_file("plain", {1}) / "file"; }, "Not a directory (os error 20)"},
      {"directory", [&] { return dir_; }, "Is a directory (os error 21)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = c.make();
    const std::size_t descriptors = open_descriptor_count();
    auto result = read_file_within(path, 4096);
    EXPECT_EQ(open_descriptor_count(), descriptors);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, IoErrorKind::Other);
    EXPECT_EQ(result.error().message, c.message);
  }
}

TEST_F(ReadFileWithin, UnreadableFileIsAnError) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  const fs::path path = write_file("locked", pattern(10));
  fs::permissions(path, fs::perms::none);
  auto result = read_file_within(path, 4096);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message, "Permission denied (os error 13)");
}

}  // namespace
}  // namespace zuro
