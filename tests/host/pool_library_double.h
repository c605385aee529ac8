// An in-process stand-in for the pool library: answers Get from a map, answers Version with a
// settable text, and records every Set call. Function pointers cannot carry state, so the
// double is one process-wide object; each test resets it first.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/library/pool_library.h"

namespace zuro::host::testing {

struct RecordedSet {
  int32_t kind;
  const void* data;
  int64_t length;
  // The data as text: length bytes when the length is positive, else up to the NUL; empty for
  // a null pointer and for kind 1 (whose data is a function).
  std::string text;
};

class PoolLibraryDouble {
 public:
  static PoolLibraryDouble& instance() {
    static PoolLibraryDouble double_library;
    return double_library;
  }

  void reset() {
    stop_environment_reader();
    std::lock_guard lock(mutex_);
    config_.clear();
    calls_.clear();
    version_ = "v1.0.6";
    get_count_ = 0;
    watched_.clear();
    at_subscription_.clear();
  }
  ~PoolLibraryDouble() { stop_environment_reader(); }

  // Like a pool library that reads its environment on its own thread: once the job delivery
  // is subscribed, a thread reads these variables over and over until the next reset. What
  // they held at the subscription is kept (nullopt: unset).
  void watch_environment(std::vector<std::string> names) {
    std::lock_guard lock(mutex_);
    watched_ = std::move(names);
  }
  void stop_environment_reader() {
    reader_stop_.store(true);
    if (reader_.joinable()) reader_.join();
  }
  std::map<std::string, std::optional<std::string>> environment_at_subscription() const {
    std::lock_guard lock(mutex_);
    return at_subscription_;
  }
  void set_config(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    config_[key] = value;
  }
  void set_version(const std::string& version) {
    std::lock_guard lock(mutex_);
    version_ = version;
  }
  std::vector<RecordedSet> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<RecordedSet> calls_of_kind(int32_t kind) const {
    std::vector<RecordedSet> found;
    for (const RecordedSet& call : calls())
      if (call.kind == kind) found.push_back(call);
    return found;
  }
  int get_count() const {
    std::lock_guard lock(mutex_);
    return get_count_;
  }

  static PoolLibrary library() { return {&version_entry, &get_entry, &set_entry}; }

 private:
  static const char* version_entry() { return instance().version_.c_str(); }

  static void get_entry(int32_t kind, const char* key, char* buffer, uint32_t size) {
    PoolLibraryDouble& self = instance();
    std::lock_guard lock(self.mutex_);
    ++self.get_count_;
    if (kind != kGetKindConfig || size == 0) return;
    const auto found = self.config_.find(key);
    if (found == self.config_.end()) return;  // a missing key leaves the buffer untouched
    const size_t n = std::min<size_t>(found->second.size(), size - 1);
    std::memcpy(buffer, found->second.data(), n);
    buffer[n] = '\0';
  }

  static void set_entry(int32_t kind, const void* data, int64_t length) {
    PoolLibraryDouble& self = instance();
    RecordedSet call{kind, data, length, {}};
    if (data != nullptr && kind != kSetKindJobCallback) {
      const char* text = static_cast<const char*>(data);
      call.text = length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string(text);
    }
    std::lock_guard lock(self.mutex_);
    self.calls_.push_back(std::move(call));
    if (kind == kSetKindJobCallback && !self.watched_.empty() && !self.reader_.joinable()) {
      for (const std::string& name : self.watched_) {
        const char* value = std::getenv(name.c_str());
        self.at_subscription_[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
      }
      self.reader_stop_.store(false);
      self.reader_ = std::thread([names = self.watched_, &stop = self.reader_stop_] {
        std::size_t total = 0;
        while (!stop.load())
          for (const std::string& name : names) {
            const char* value = std::getenv(name.c_str());
            total += value != nullptr ? std::strlen(value) : 0;
          }
        volatile std::size_t sink = total;
        (void)sink;
      });
    }
  }

  mutable std::mutex mutex_;
  std::map<std::string, std::string> config_;
  std::vector<RecordedSet> calls_;
  std::string version_ = "v1.0.6";
  int get_count_ = 0;
  std::vector<std::string> watched_;
  std::map<std::string, std::optional<std::string>> at_subscription_;
  std::thread reader_;
  std::atomic<bool> reader_stop_{false};
};

}  // namespace zuro::host::testing
