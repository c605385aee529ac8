// One row of a point-reader table: input bytes, switches, and either the point read or the
// exact error text, plus the bytes the cursor keeps. Shared by the G1 and G2 reader tables.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/byte_cursor.h"
#include "curve/point_switches.h"
#include "support/point_oracle.h"

namespace zuro::testing {

template <class Point>
struct PointReadCase {
  std::string name;
  std::vector<uint8_t> input;
  Compress compress;
  Validate validate;
  std::optional<Point> point;  // absent: the read fails with `error`
  std::string error;
  std::size_t remaining_after;
};

template <class Point, class Reader>
void run_read_case(const PointReadCase<Point>& c, Reader reader) {
  SCOPED_TRACE(c.name);
  ByteCursor cursor(c.input);
  auto got = reader(cursor, c.compress, c.validate);
  if (c.point) {
    ASSERT_TRUE(got) << error_text(got.error());
    EXPECT_EQ(got.value(), *c.point);
  } else {
    ASSERT_FALSE(got);
    EXPECT_EQ(error_text(got.error()), c.error);
  }
  EXPECT_EQ(cursor.size(), c.remaining_after);
}

}  // namespace zuro::testing
