// The two speed reports the supervision loop sends to the pool library.
#pragma once

#include <cstdint>
#include <string>

#include "host/pool_set_function.h"

namespace zuro::host {

inline constexpr int32_t kSetKindHashRate = 5;
inline constexpr int32_t kSetKindRatios = 23;

// Hashes per second truncated toward zero; a value beyond the signed 64-bit range is clamped
// to it and a not-a-number value gives 0.
int64_t hash_rate_report_value(double rate);

// "%.0f,%.0f" of numerator / denominator and report / denominator (at most 63 characters).
// With a zero average both are 0 / 0 and the text holds the C library's form of not-a-number.
std::string ratio_report_text(double numerator, double report, double denominator);

// Set kind 5: no data, the rate as the value.
void report_hash_rate(PoolSetFunction set, double rate);

// Set kind 23: the NUL-terminated ratio text, length 0.
void report_ratios(PoolSetFunction set, double numerator, double report, double denominator);

}  // namespace zuro::host
