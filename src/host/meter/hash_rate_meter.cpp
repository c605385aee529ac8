#include "host/meter/hash_rate_meter.h"

#include <cstdio>

#include "host/platform/clock.h"

namespace zuro::host {

void HashRateMeter::sample(int64_t count) { sample_at(count, steady_ns(), static_cast<uint32_t>(wall_seconds())); }

void HashRateMeter::sample_at(int64_t count, int64_t now_steady_ns, uint32_t now_wall_seconds) {
  const double elapsed = static_cast<double>(now_steady_ns - last_sample_ns_) / 1e9;
  const int64_t delta = count - last_count_;
  if (delta > 0 && elapsed > 0) {
    // Single precision, as the pool's figures are computed.
    const float rate = static_cast<float>(delta) / static_cast<float>(elapsed);
    samples_.push_back({static_cast<double>(rate), now_wall_seconds});
    size_t expired = 0;
    while (expired < samples_.size() && now_wall_seconds - samples_[expired].time > kWindowSeconds) ++expired;
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(expired));
    double average = 0;
    if (samples_.size() == 1) {
      average = samples_.front().rate;
    } else if (!samples_.empty()) {
      double sum = 0;
      for (const SpeedSample& s : samples_) sum += s.rate;
      average = sum / static_cast<double>(samples_.size());
    }
    average_.store(average, std::memory_order_relaxed);
  }
  last_sample_ns_ = now_steady_ns;
  last_count_ = count;
}

HashRateMeter& speed_meter() {
  static HashRateMeter meter;
  return meter;
}

double meter_average() { return speed_meter().average(); }

bool MeterTick::tick(double now_milliseconds, const std::function<uint64_t()>& read_count, HashRateMeter& meter) {
  if (now_milliseconds - static_cast<double>(last_tick_ms_) <= kIntervalMs) return false;
  meter.sample(static_cast<int64_t>(read_count()));
  last_tick_ms_ = static_cast<int64_t>(now_milliseconds);
  return true;
}

bool MeterTick::tick(const std::function<uint64_t()>& read_count, HashRateMeter& meter) {
  return tick(now_ms(), read_count, meter);
}

std::string format_speed(double rate) {
  char text[32];
  if (rate >= 1e9) std::snprintf(text, sizeof text, "%.02f GH", rate / 1e9);
  else if (rate >= 1e6) std::snprintf(text, sizeof text, "%.02f MH", rate / 1e6);
  else if (rate >= 1000) std::snprintf(text, sizeof text, "%.02f KH", rate / 1000);
  else std::snprintf(text, sizeof text, "%.02f H", rate);
  return text;
}

}  // namespace zuro::host
