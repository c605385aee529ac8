#include "host/meter/rate_reports.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace zuro::host {

int64_t hash_rate_report_value(double rate) {
  if (std::isnan(rate)) return 0;
  // 2^63 is exact in a double; anything at or above it does not convert.
  if (rate >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (rate <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(rate);
}

namespace {

// 0/0 (nothing counted yet) shows as 0, not as "-nan".
double ratio_or_zero(double numerator, double denominator) {
  const double ratio = numerator / denominator;
  return std::isnan(ratio) ? 0.0 : ratio;
}

}  // namespace

std::string ratio_report_text(double numerator, double report, double denominator) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%.0f,%.0f", ratio_or_zero(numerator, denominator),
                ratio_or_zero(report, denominator));
  return text;
}

void report_hash_rate(PoolSetFunction set, double rate) {
  set(kSetKindHashRate, nullptr, hash_rate_report_value(rate));
}

void report_ratios(PoolSetFunction set, double numerator, double report, double denominator) {
  const std::string text = ratio_report_text(numerator, report, denominator);
  set(kSetKindRatios, text.c_str(), 0);
}

}  // namespace zuro::host
