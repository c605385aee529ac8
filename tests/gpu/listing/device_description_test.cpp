#include "gpu/listing/device_description.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DeviceUuidText, BytesAboveSevenFPrintAsTwoDigits) {
  // The layout of RFC 4122's text form; bytes with the top bit set must not sign-extend.
  const char bytes[16] = {'\x12', '\x34', '\x56', '\x78', '\x9a', '\xbc', '\xde', '\xf0',
                          '\x80', '\xff', '\x00', '\x01', '\x7f', '\xa5', '\x5a', '\xee'};
  char text[zuro::gpu::kUuidTextSize];
  zuro::gpu::format_device_uuid(bytes, text);
  EXPECT_EQ(std::string(text), "12345678-9abc-def0-80ff-00017fa55aee");
}

}  // namespace
