// Shared by the pool library tests: a scratch folder, a configuration file in force for the
// lifetime of a scope, and reading the record file.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pool_library.h"

namespace zuro::pool_test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuro-pool-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void write_text_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Points ZURO_POOL_CONFIG at a file with the given text, with the record file in the scratch
// folder unless the text names one; restores the variable at the end of the scope.
class ScopedConfig {
 public:
  ScopedConfig(const ScratchFolder& folder, const std::string& text, bool add_record_file = true)
      : record_path_(folder.file("record.txt")) {
    if (const char* old = std::getenv("ZURO_POOL_CONFIG")) previous_ = old;
    const std::string path = folder.file("pool.conf");
    write_text_file(path, add_record_file ? "pool.recordFile=" + record_path_ + "\n" + text : text);
    setenv("ZURO_POOL_CONFIG", path.c_str(), 1);
  }
  ~ScopedConfig() {
    if (previous_.empty()) {
      unsetenv("ZURO_POOL_CONFIG");
    } else {
      setenv("ZURO_POOL_CONFIG", previous_.c_str(), 1);
    }
  }
  ScopedConfig(const ScopedConfig&) = delete;
  ScopedConfig& operator=(const ScopedConfig&) = delete;

  const std::string& record_path() const { return record_path_; }

 private:
  std::string record_path_;
  std::string previous_;
};

// Get kind 1 into a zeroed buffer of the given size; the text up to the first NUL.
inline std::string config_text(const char* key, uint32_t size = 4096) {
  std::vector<char> buffer(size, '\0');
  Get(1, key, buffer.data(), size);
  return std::string(buffer.data());
}

inline uint64_t read_le(const uint8_t* bytes, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) value |= uint64_t{bytes[i]} << (8 * i);
  return value;
}

}  // namespace zuro::pool_test
