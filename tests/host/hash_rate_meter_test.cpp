#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <time.h>

#include "host/meter/hash_rate_meter.h"
#include "host/platform/clock.h"

namespace zuro::host {
namespace {

constexpr int64_t kSecond = 1000000000;
constexpr uint32_t kWall = 1700000000;

TEST(HashRateMeter, ZeroReadingsGiveNoSample) {
  HashRateMeter meter;
  meter.sample_at(0, 5 * kSecond, kWall);
  meter.sample_at(0, 15 * kSecond, kWall + 10);
  EXPECT_TRUE(meter.samples().empty());
  EXPECT_EQ(meter.average(), 0.0);
  EXPECT_EQ(static_cast<int64_t>(meter.average()), 0);  // the rate report's value
}

TEST(HashRateMeter, RateIsCountOverElapsedTime) {
  HashRateMeter meter;
  meter.sample_at(0, 100 * kSecond, kWall);
  meter.sample_at(5000, 110 * kSecond, kWall + 10);
  ASSERT_EQ(meter.samples().size(), 1u);
  EXPECT_EQ(meter.average(), 500.0);
  EXPECT_EQ(meter.samples()[0].time, kWall + 10);
  // Single precision: 1/3 s is not exact in float.
  meter.sample_at(6000, 110 * kSecond + kSecond / 3, kWall + 10);
  EXPECT_EQ(meter.samples()[1].rate, static_cast<double>(1000.0f / static_cast<float>(1.0 / 3.0)));
  EXPECT_EQ(meter.average(), (500.0 + meter.samples()[1].rate) / 2);
}

TEST(HashRateMeter, FlatOrFallingCountTakesNoSampleButMovesTheBase) {
  HashRateMeter meter;
  meter.sample_at(0, 0, kWall);
  meter.sample_at(1000, 10 * kSecond, kWall + 10);  // 100 H/s
  meter.sample_at(1000, 20 * kSecond, kWall + 20);  // flat
  meter.sample_at(500, 30 * kSecond, kWall + 30);   // falling
  EXPECT_EQ(meter.samples().size(), 1u);
  EXPECT_EQ(meter.average(), 100.0);
  // Measured from the last reading (500 at 30 s), not from the last sample.
  meter.sample_at(2500, 40 * kSecond, kWall + 40);
  ASSERT_EQ(meter.samples().size(), 2u);
  EXPECT_EQ(meter.samples()[1].rate, 200.0);
  EXPECT_EQ(meter.average(), 150.0);
}

TEST(HashRateMeter, NoTimeBetweenReadingsTakesNoSample) {
  HashRateMeter meter;
  meter.sample_at(0, 10 * kSecond, kWall);
  meter.sample_at(100, 10 * kSecond, kWall);
  EXPECT_TRUE(meter.samples().empty());
  EXPECT_EQ(meter.average(), 0.0);
}

TEST(HashRateMeter, KeepsSamplesOfTheLast120Seconds) {
  HashRateMeter meter;
  meter.sample_at(0, 0, kWall);
  meter.sample_at(100, kSecond, kWall);          // 100 H/s at kWall
  meter.sample_at(400, 2 * kSecond, kWall + 1);  // 300 H/s at kWall + 1
  // 120 seconds after the first: it stays.
  meter.sample_at(600, 3 * kSecond, kWall + 120);  // 200 H/s
  EXPECT_EQ(meter.samples().size(), 3u);
  EXPECT_EQ(meter.average(), 200.0);
  // 121 seconds after the first and 120 after the second: only the first goes.
  meter.sample_at(1000, 4 * kSecond, kWall + 121);  // 400 H/s
  ASSERT_EQ(meter.samples().size(), 3u);
  EXPECT_EQ(meter.samples()[0].time, kWall + 1);
  EXPECT_EQ(meter.average(), 300.0);
  // Far later every older sample goes; the only one left is the average.
  meter.sample_at(1050, 5 * kSecond, kWall + 1000);
  ASSERT_EQ(meter.samples().size(), 1u);
  EXPECT_EQ(meter.average(), 50.0);
}

TEST(MeterTick, ReadsTheCounterOnlyAfterMoreThanTenSeconds) {
  HashRateMeter meter;
  MeterTick tick;
  int reads = 0;
  const auto count = [&reads] {
    ++reads;
    return uint64_t{1000};
  };
  const double start = 1.7e12;
  EXPECT_TRUE(tick.tick(start, count, meter));  // the first pass reads
  EXPECT_FALSE(tick.tick(start + 5000, count, meter));
  EXPECT_FALSE(tick.tick(start + 10000, count, meter));  // exactly 10 s: not yet
  EXPECT_TRUE(tick.tick(start + 10000.5, count, meter));
  EXPECT_FALSE(tick.tick(start + 20000, count, meter));  // the last tick time was truncated to start + 10000
  EXPECT_TRUE(tick.tick(start + 20001, count, meter));
  EXPECT_EQ(reads, 3);
}

TEST(FormatSpeed, ChoosesTheUnitBeforeRounding) {
  struct Case {
    double rate;
    const char* text;
  };
  const Case cases[] = {
      {0, "0.00 H"},         {1.5, "1.50 H"},          {999.999, "1000.00 H"}, {1000, "1.00 KH"},
      {123456, "123.46 KH"}, {999999, "1000.00 KH"},   {1.5e6, "1.50 MH"},     {999999999, "1000.00 MH"},
      {1e9, "1.00 GH"},      {2.345e12, "2345.00 GH"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_speed(c.rate), c.text) << c.rate;
}

TEST(FormatSpeed, AHugeRateIsCutToTheBuffer) { EXPECT_EQ(format_speed(1e40).size(), 31u); }

TEST(Clock, NowMsIsWholeMillisecondsOfTheWallClock) {
  timespec before{}, after{};
  clock_gettime(CLOCK_REALTIME, &before);
  const double ms = now_ms();
  clock_gettime(CLOCK_REALTIME, &after);
  EXPECT_EQ(ms, std::floor(ms));
  EXPECT_GE(ms, static_cast<double>(before.tv_sec * 1000 + before.tv_nsec / 1000000));
  EXPECT_LE(ms, static_cast<double>(after.tv_sec * 1000 + after.tv_nsec / 1000000));
}

}  // namespace
}  // namespace zuro::host
