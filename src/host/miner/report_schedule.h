// When the supervision loop sends a hash-rate report: the first more than 30 s (through a
// proxy) or 90 s after the loop starts, then each time more than 60 s or 180 s have passed
// since the previous one.
#pragma once

#include <cstdint>

namespace zuro::host {

class ReportSchedule {
 public:
  ReportSchedule(bool proxy, int64_t start_seconds);

  // True when a report is due at now (wall-clock seconds); it then counts as sent.
  bool due(int64_t now_seconds);

 private:
  int64_t interval_seconds_;
  uint32_t last_seconds_;  // 32 bits, like the wall-clock times of the meter's samples
};

}  // namespace zuro::host
