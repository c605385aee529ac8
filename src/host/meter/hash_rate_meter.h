// The host's own speed: a moving average, over the last 120 wall-clock seconds, of the rates
// between successive readings of the prover's cumulative nonce counter.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zuro::host {

struct SpeedSample {
  double rate;    // hashes per second
  uint32_t time;  // wall-clock seconds since 1970
};

class HashRateMeter {
 public:
  // Reads the clocks and takes a reading of the cumulative count.
  void sample(int64_t count);
  // The same with the clock readings given: steady nanoseconds and wall-clock seconds.
  void sample_at(int64_t count, int64_t now_steady_ns, uint32_t now_wall_seconds);

  // Hashes per second; 0 until two readings with a rising count lie apart in time. Safe to
  // read while another thread samples.
  double average() const { return average_.load(std::memory_order_relaxed); }
  static_assert(std::atomic<double>::is_always_lock_free, "the average is read whole while it is written");

  const std::vector<SpeedSample>& samples() const { return samples_; }

 private:
  static constexpr uint32_t kWindowSeconds = 120;

  std::vector<SpeedSample> samples_;
  std::atomic<double> average_{0.0};
  int64_t last_sample_ns_ = 0;
  int64_t last_count_ = 0;
};

// The process-wide meter.
HashRateMeter& speed_meter();
double meter_average();

// The supervision loop's pacing of the meter: a reading when more than 10,000 ms passed since
// the last one (the first call always reads).
class MeterTick {
 public:
  // Returns whether a reading was taken; the count is read only then.
  bool tick(double now_milliseconds, const std::function<uint64_t()>& read_count, HashRateMeter& meter);
  // The same with the clocks read here.
  bool tick(const std::function<uint64_t()>& read_count, HashRateMeter& meter);

 private:
  static constexpr double kIntervalMs = 10000;
  int64_t last_tick_ms_ = 0;
};

// The rate with a unit, for log lines: "%.02f GH", "MH", "KH" or "H" (the unit chosen from
// the unrounded rate).
std::string format_speed(double rate);

}  // namespace zuro::host
