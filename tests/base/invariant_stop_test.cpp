#include "base/invariant_stop.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace zuro {
namespace {

// The formatted stops write their text and a newline; a text longer than the buffer is cut,
// never overrun.
TEST(InvariantStopDeathTest, FormattedMessages) {
  EXPECT_DEATH(stop_on_broken_invariant_f("left: %zu\n right: %llu", std::size_t{3}, 4ull), "left: 3\n right: 4\n");
  EXPECT_DEATH(stop_on_index_out_of_bounds(8, 9), "index out of bounds: the len is 8 but the index is 9\n");
  EXPECT_DEATH(stop_on_unequal("counts differ", 5, UINT64_MAX),
               "assertion `left == right` failed: counts differ\n  left: 5\n right: 18446744073709551615\n");
  const std::string long_text(600, 'x');
  EXPECT_DEATH(stop_on_broken_invariant_f("long: %s", long_text.c_str()), "long: x{505}\n");
}

}  // namespace
}  // namespace zuro
