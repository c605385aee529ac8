#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "puzzle/search/prove_batch.h"

namespace {

// The batch the GPU slots are made for, and that init_context stores.
TEST(ClampBatch, KeepsBatchesBetweenOneAnd4096) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 1}, {1, 1}, {4, 4}, {4096, 4096}, {4097, 4096}, {10000, 4096}, {UINT32_MAX, 4096}};
  for (const auto& [batch, stored] : cases) EXPECT_EQ(zuro::puzzle::clamp_batch(batch), stored) << batch;
}

}  // namespace
