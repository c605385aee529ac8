#include "pool_record.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "pool_config.h"
#include "regular_file.h"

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
  // Said once on the console, so that the record is not lost unnoticed, and again only after
  // the file has been written meanwhile or another one is named.
  static std::string reported_path;
  const std::string error = append_to_regular_file(*path, line);
  if (error.empty()) {
    reported_path.clear();
    return;
  }
  if (reported_path == *path) return;
  reported_path = *path;
  const std::string complaint = local_time_text() + " ERROR record file " + *path + " cannot be written (" + error +
                                "): its lines are lost until it can\n";
  std::fwrite(complaint.data(), 1, complaint.size(), stdout);
  std::fflush(stdout);
}

}  // namespace zuro::pool
