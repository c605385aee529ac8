// Shared by the pool library tests: a scratch folder, a configuration file in force for the
// lifetime of a scope, and reading the record file.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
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

// A job payload as hex: u32 epoch, a 32-byte block hash, u32 degree, a 32-byte address (the
// hash and address are filler: the library does not read them), cut or padded to `bytes`.
inline std::string payload_hex(uint32_t epoch, uint32_t degree = 8191, size_t bytes = 72) {
  std::vector<uint8_t> payload(72, 0x5a);
  for (int i = 0; i < 4; ++i) {
    payload[static_cast<size_t>(i)] = static_cast<uint8_t>(epoch >> (8 * i));
    payload[36 + static_cast<size_t>(i)] = static_cast<uint8_t>(degree >> (8 * i));
  }
  payload.resize(bytes, 0x5a);
  std::string text;
  const char* digits = "0123456789abcdef";
  for (const uint8_t b : payload) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// Subscribes until the first job of the configuration has been delivered (or a generous
// minute has passed), then ends the subscription; true when a job came.
inline bool deliver_first_job() {
  struct Delivered {
    std::mutex mutex;
    std::condition_variable arrived;
    bool any = false;
  };
  static Delivered delivered;
  {
    std::lock_guard lock(delivered.mutex);
    delivered.any = false;
  }
  const PoolJobCallback callback = [](const void*, uint32_t) {
    {
      std::lock_guard lock(delivered.mutex);
      delivered.any = true;
    }
    delivered.arrived.notify_all();
  };
  Set(1, reinterpret_cast<const void*>(callback), 1);
  bool any = false;
  {
    std::unique_lock lock(delivered.mutex);
    any = delivered.arrived.wait_for(lock, std::chrono::seconds(60), [] { return delivered.any; });
  }
  Set(1, nullptr, 1);
  return any;
}

}  // namespace zuro::pool_test
