#include "host/miner/report_schedule.h"

namespace zuro::host {

ReportSchedule::ReportSchedule(bool proxy, int64_t start_seconds)
    : interval_seconds_(proxy ? 60 : 180), last_seconds_(static_cast<uint32_t>(start_seconds - (proxy ? 30 : 90))) {}

bool ReportSchedule::due(int64_t now_seconds) {
  if (now_seconds - static_cast<int64_t>(last_seconds_) <= interval_seconds_) return false;
  last_seconds_ = static_cast<uint32_t>(now_seconds);
  return true;
}

}  // namespace zuro::host
