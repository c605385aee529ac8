// The file loaders under a temporary home directory: missing files, wrong sizes (sparse and
// endless files among them) and bytes, a directory in place of a file, and the warning's exact
// bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "base/user_data_dir.h"
#include "commit/params/embedded_parameters.h"
#include "commit/params/parameter_loaders.h"
#include "commit/params/parameter_metadata.h"
#include "field/sha256.h"

namespace zuro {
namespace {

namespace fs = std::filesystem;

// Sets (or with null, unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class TemporaryHome : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zuro-params-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    home_env_.emplace("HOME", home_.c_str());
  }
  void TearDown() override {
    home_env_.reset();
    fs::remove_all(home_);
  }
  fs::path resources() const { return home_ / ".zuro" / "resources"; }
  void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  fs::path home_;
  std::optional<ScopedEnv> home_env_;
};

const std::string kPowers16 = "powers-of-beta-16";

std::string powers16_file_name() {
  const ParameterMetadata m = read_parameter_metadata(parameter_file_metadata(ParameterFile::PowersOfBeta16));
  return parameter_file_name(kPowers16, m.checksum);
}

TEST_F(TemporaryHome, DataDirectoryFollowsHome) { EXPECT_EQ(user_data_dir(), home_ / ".zuro"); }

TEST_F(TemporaryHome, MissingFileWarnsAndRefusesToFetch) {
  const std::string name = powers16_file_name();
  const std::string path = (resources() / name).string();
  const struct {
    const char* force;
    const char* no_color;
    std::string dimmed_path;
  } cases[] = {{"1", nullptr, "\x1b[2m(in " + path + ")\x1b[0m"}, {nullptr, "1", "(in " + path + ")"}};
  for (const auto& c : cases) {
    ScopedEnv force("CLICOLOR_FORCE", c.force);
    ScopedEnv no_color("NO_COLOR", c.no_color);
    ::testing::internal::CaptureStderr();
    auto result = read_parameter_file<ParameterFile::PowersOfBeta16>();
    const std::string warning = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().is<ParameterFileError::RemoteFetchDisabled>());
    EXPECT_EQ(to_string(result.error()), "Remote fetch is disabled, enable compiler flag for feature");
    EXPECT_EQ(warning, "\n\xE2\x9A\xA0\xEF\xB8\x8F  \"" + name + "\" does not exist. Downloading and storing it " +
                           c.dimmed_path + ".\n\n");
  }
  EXPECT_FALSE(fs::exists(home_ / ".zuro")) << "nothing is created";
}

// A file of the wrong size is neither hashed nor read whole: one that only claims a huge size
// (sparse) or never ends (a device) must not exhaust memory.
TEST_F(TemporaryHome, WrongSizeIsFoundBeforeHashing) {
  constexpr uint64_t kExpected = 3145736;
  constexpr uint64_t kTiB = uint64_t{1} << 40;
  const fs::path path = resources() / powers16_file_name();
  const struct {
    const char* what;
    std::function<void()> make;
    uint64_t found;
  } cases[] = {
      {"one byte short", [&] { write_file(path, std::vector<uint8_t>(kExpected - 1, 0)); }, kExpected - 1},
      {"one byte long", [&] { write_file(path, std::vector<uint8_t>(kExpected + 1, 0)); }, kExpected + 1},
      {"sparse 1 TiB",
       [&] {
         write_file(path, {});
         fs::resize_file(path, kTiB);
       },
       kTiB},
      {"link to /dev/zero",
       [&] {
         fs::create_directories(path.parent_path());
         fs::create_symlink("/dev/zero", path);
       },
       kExpected + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path);
    c.make();
    auto result = read_parameter_file(ParameterFile::PowersOfBeta16);
    ASSERT_FALSE(result.has_value());
    ASSERT_TRUE(result.error().is<ParameterFileError::SizeMismatch>()) << to_string(result.error());
    EXPECT_EQ(result.error().as<ParameterFileError::SizeMismatch>().expected, kExpected);
    EXPECT_EQ(result.error().as<ParameterFileError::SizeMismatch>().found, c.found);
  }
}

TEST_F(TemporaryHome, ChangedByteIsAChecksumMismatch) {
  const ParameterMetadata m = read_parameter_metadata(parameter_file_metadata(ParameterFile::PowersOfBeta16));
  std::vector<uint8_t> bytes(m.size, 7);
  write_file(resources() / powers16_file_name(), bytes);
  auto result = read_parameter_file<ParameterFile::PowersOfBeta16>();
  ASSERT_FALSE(result.has_value());
  ASSERT_TRUE(result.error().is<ParameterFileError::ChecksumMismatch>());
  EXPECT_EQ(result.error().as<ParameterFileError::ChecksumMismatch>().expected, m.checksum);
  EXPECT_EQ(result.error().as<ParameterFileError::ChecksumMismatch>().found, sha256_hex(bytes));
}

TEST_F(TemporaryHome, GoodFileLoadsAndOneFlippedByteDoesNot) {
  std::vector<uint8_t> bytes(1000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31);
  const std::string metadata =
      "{\n  \"checksum\": \"" + sha256_hex(bytes) + "\",\n  \"size\": " + std::to_string(bytes.size()) + "\n}";
  const fs::path path = resources() / parameter_file_name("sample", sha256_hex(bytes));
  write_file(path, bytes);
  auto good = read_parameter_file_from("sample", metadata);
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good.value(), bytes);

  bytes[500] ^= 1;
  write_file(path, bytes);
  auto bad = read_parameter_file_from("sample", metadata);
  ASSERT_FALSE(bad.has_value());
  EXPECT_TRUE(bad.error().is<ParameterFileError::ChecksumMismatch>());
}

TEST_F(TemporaryHome, DirectoryInPlaceOfTheFileIsAnIoError) {
  fs::create_directories(resources() / powers16_file_name());
  ::testing::internal::CaptureStderr();
  auto result = read_parameter_file(ParameterFile::PowersOfBeta16);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no warning for a file that exists";
  ASSERT_FALSE(result.has_value());
  ASSERT_TRUE(result.error().is<ParameterFileError::Crate>());
  EXPECT_STREQ(result.error().as<ParameterFileError::Crate>().source, "std::io");
  EXPECT_NE(to_string(result.error()).find("Is a directory"), std::string::npos) << to_string(result.error());
}

TEST(UserDataDir, WithoutHomeUsesThePasswordDatabase) {
  ScopedEnv home("HOME", nullptr);
  const fs::path dir = user_data_dir();
  EXPECT_EQ(dir.filename(), ".zuro");
  EXPECT_FALSE(dir.parent_path().empty());
}

TEST(ParameterFiles, DegreesSelectTheirFiles) {
  EXPECT_EQ(powers_file_of_degree(1 << 16), ParameterFile::PowersOfBeta16);
  EXPECT_EQ(powers_file_of_degree(uint64_t{1} << 28), ParameterFile::PowersOfBeta28);
  EXPECT_EQ(shifted_powers_file_of_degree(uint64_t{1} << 27), ParameterFile::ShiftedPowersOfBeta27);
  EXPECT_EQ(shifted_powers_file_of_degree(uint64_t{1} << 28), std::nullopt);
  EXPECT_EQ(powers_file_of_degree(1 << 15), std::nullopt);
  EXPECT_EQ(powers_file_of_degree(3 << 16), std::nullopt);
  EXPECT_EQ(parameter_file_item_name(ParameterFile::PowersOfBeta28), "powers-of-beta-28");
  EXPECT_EQ(parameter_file_item_name(ParameterFile::ShiftedPowersOfBeta16), "shifted-powers-of-beta-16");
}

}  // namespace
}  // namespace zuro
