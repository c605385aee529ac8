#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "host/meter/rate_reports.h"

namespace zuro::host {
namespace {

TEST(HashRateReport, TruncatesTowardZeroAndClampsWhatDoesNotFit) {
  struct Case {
    double rate;
    int64_t value;
  };
  const Case cases[] = {
      {0, 0},
      {1234.9, 1234},
      {0.99, 0},
      {-1.5, -1},
      {9007199254740993.0, 9007199254740992},
      {1e19, std::numeric_limits<int64_t>::max()},
      {3.4e38, std::numeric_limits<int64_t>::max()},
      {-1e19, std::numeric_limits<int64_t>::min()},
      {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(hash_rate_report_value(c.rate), c.value) << c.rate;
}

TEST(RatioReport, IsTwoOnesOnceTheAverageIsNonZeroAndZeroBefore) {
  EXPECT_EQ(ratio_report_text(812.5, 812.5, 812.5), "1,1");
  EXPECT_EQ(ratio_report_text(3, 1, 2), "2,0");  // 1.5 rounds to even, 0.5 too
  // Nothing counted yet: 0 / 0 shows as 0, not as not-a-number.
  EXPECT_EQ(ratio_report_text(0, 0, 0), "0,0");
  EXPECT_EQ(ratio_report_text(0, 5, 5), "0,1");
}

struct SetCall {
  int32_t kind = -1;
  const void* data = nullptr;
  std::string text;
  int64_t length = -1;
};
SetCall last_call;

void record_set(int32_t kind, const void* data, int64_t length) {
  last_call = {kind, data, data ? static_cast<const char*>(data) : "", length};
}

TEST(RateReports, GoOutAsSetKindsFiveAndTwentyThree) {
  report_hash_rate(&record_set, 1234.9);
  EXPECT_EQ(last_call.kind, 5);
  EXPECT_EQ(last_call.data, nullptr);
  EXPECT_EQ(last_call.length, 1234);
  report_ratios(&record_set, 50, 50, 50);
  EXPECT_EQ(last_call.kind, 23);
  EXPECT_EQ(last_call.text, "1,1");
  EXPECT_EQ(last_call.length, 0);
}

}  // namespace
}  // namespace zuro::host
