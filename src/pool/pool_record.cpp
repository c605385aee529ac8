#include "pool_record.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "pool_config.h"

namespace zuro::pool {

namespace {

std::mutex& record_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::string local_time_text() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

}  // namespace

void record_line(const std::string& text) { record_line(text, true); }

void record_line(const std::string& text, bool show_on_console) {
  const std::string line = local_time_text() + " " + text + "\n";
  const auto path = config_value("pool.recordFile");
  std::lock_guard lock(record_mutex());
  if (show_on_console) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
  if (!path || path->empty()) return;
  if (std::FILE* file = std::fopen(path->c_str(), "a")) {
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
  }
}

}  // namespace zuro::pool
