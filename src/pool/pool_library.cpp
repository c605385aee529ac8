#include "pool_library.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "job_feeder.h"
#include "pool_config.h"
#include "pool_record.h"
#include "set_description.h"

namespace {

constexpr int32_t kConfigLookup = 1;
constexpr int32_t kJobSubscription = 1;
// The miner sends its ratios every second; the console shows them only when they change.
constexpr int32_t kRatioReport = 23;

}  // namespace

// No exception may cross into the miner: a failing call records what it can and answers.

const char* Version(void) { return "v1.0.6"; }

int32_t Get(int32_t kind, const char* key, char* buffer, uint32_t size) {
  if (kind != kConfigLookup || key == nullptr || buffer == nullptr || size == 0) return -1;
  try {
    const auto value = zuro::pool::config_value(key);
    if (!value) return -1;
    const size_t length = std::min<size_t>(value->size(), size - 1);
    std::memcpy(buffer, value->data(), length);
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
  } catch (...) {
    return -1;
  }
}

int32_t Set(int32_t kind, const void* data, int64_t value) {
  try {
    if (kind == kJobSubscription) {
      // The data is the callback itself; its pointer cannot be named otherwise.
      const auto callback = reinterpret_cast<PoolJobCallback>(const_cast<void*>(data));
      zuro::pool::record_line(callback == nullptr ? "job subscription ended"
                                                  : "job subscription, flag " + std::to_string(value));
      zuro::pool::JobFeeder::instance().start(callback);
      return 0;
    }
    const std::string line = zuro::pool::describe_set(kind, data, value);
    zuro::pool::record_line(line, kind != kRatioReport || zuro::pool::ratio_line_changed(line));
  } catch (...) {
    // Lost output is not worth stopping the miner for.
  }
  return 0;
}
