#include "gpu/gpu_preference.h"

#include <gtest/gtest.h>

namespace {

TEST(GpuPreference, AsksForTheDiscreteGpu) { EXPECT_EQ(NvOptimusEnablementCuda, 1); }

}  // namespace
