#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "gpu/cuda_api.h"
#include "layer_environment.h"

namespace {

class CudaCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(cudaMalloc(&device_, kSize), cudaSuccess);
    ASSERT_EQ(cudaMemset(device_, 0, kSize), cudaSuccess);
  }
  void TearDown() override {
    if (device_ != nullptr) {
      EXPECT_EQ(cudaFree(device_), cudaSuccess);
    }
  }

  std::vector<uint8_t> read_back() {
    std::vector<uint8_t> out(kSize);
    EXPECT_EQ(cudaMemcpy(out.data(), device_, kSize, cudaMemcpyDeviceToHost), cudaSuccess);
    return out;
  }

  static constexpr size_t kSize = 1000;  // not a whole page: the check uses the size asked for
  zuro::test::ScopedLayerEnvironment env_;
  uint8_t* device_ = nullptr;
};

TEST_F(CudaCopies, RoundTripsThroughDeviceMemory) {
  std::vector<uint8_t> data(kSize);
  std::iota(data.begin(), data.end(), uint8_t{7});
  ASSERT_EQ(cudaMemcpyAsync(device_, data.data(), kSize, cudaMemcpyHostToDevice, cudaStreamPerThread), cudaSuccess);
  uint8_t* other = nullptr;
  ASSERT_EQ(cudaMalloc(&other, kSize), cudaSuccess);
  ASSERT_EQ(cudaMemcpy(other, device_, kSize, cudaMemcpyDeviceToDevice), cudaSuccess);
  std::vector<uint8_t> back(kSize);
  ASSERT_EQ(cudaMemcpy(back.data(), other, kSize, cudaMemcpyDefault), cudaSuccess);  // direction from the pointers
  EXPECT_EQ(back, data);
  ASSERT_EQ(cudaFree(other), cudaSuccess);
}

TEST_F(CudaCopies, RangesPastTheEndOfAnAllocationAreRefusedAndTouchNothing) {
  std::vector<uint8_t> ones(kSize + 8, 1);
  std::vector<uint8_t> host(kSize + 8, 0);
  EXPECT_EQ(cudaMemcpy(device_, ones.data(), kSize + 1, cudaMemcpyHostToDevice), cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemcpy(device_ + kSize - 4, ones.data(), 8, cudaMemcpyHostToDevice), cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemcpyAsync(device_ + 1, ones.data(), kSize, cudaMemcpyHostToDevice, 0), cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemsetAsync(device_ + 500, 1, 501, 0), cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemcpy(device_, device_ + 1, kSize, cudaMemcpyDeviceToDevice), cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemcpy(device_ + 999, ones.data(), 2, cudaMemcpyDefault), cudaErrorInvalidValue);
  EXPECT_EQ(read_back(), std::vector<uint8_t>(kSize, 0));
  EXPECT_EQ(cudaMemcpy(host.data(), device_ + 8, kSize, cudaMemcpyDeviceToHost), cudaErrorInvalidValue);
  EXPECT_EQ(host, std::vector<uint8_t>(kSize + 8, 0));
  // Exactly up to the end is fine.
  EXPECT_EQ(cudaMemcpy(device_ + kSize - 8, ones.data(), 8, cudaMemcpyHostToDevice), cudaSuccess);
  EXPECT_EQ(cudaMemsetAsync(device_ + 500, 1, 500, 0), cudaSuccess);
}

TEST_F(CudaCopies, HostMemoryInTheDeviceRoleIsRefused) {
  std::vector<uint8_t> host(16, 5);
  std::vector<uint8_t> other(16, 0);
  EXPECT_EQ(cudaMemcpy(other.data(), host.data(), 16, cudaMemcpyHostToDevice), cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemcpy(other.data(), host.data(), 16, cudaMemcpyDeviceToHost), cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemsetAsync(other.data(), 1, 16, 0), cudaErrorInvalidValue);
  EXPECT_EQ(other, std::vector<uint8_t>(16, 0));
  EXPECT_EQ(cudaMemcpy(other.data(), host.data(), 16, cudaMemcpyHostToHost), cudaSuccess);
  EXPECT_EQ(other, host);
}

TEST_F(CudaCopies, AFreedAllocationIsNoLongerAValidRange) {
  uint8_t byte = 1;
  ASSERT_EQ(cudaFree(device_), cudaSuccess);
  EXPECT_EQ(cudaMemcpy(device_, &byte, 1, cudaMemcpyHostToDevice), cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemcpy(&byte, device_, 1, cudaMemcpyDeviceToHost), cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemsetAsync(device_, 0, 1, cudaStreamPerThread), cudaErrorInvalidValue);
  device_ = nullptr;
}

TEST_F(CudaCopies, APageLockedBufferIsNotOverrun) {
  uint8_t* pinned = nullptr;
  ASSERT_EQ(cudaHostAlloc(&pinned, 100, 0), cudaSuccess);
  EXPECT_EQ(cudaMemcpyAsync(pinned, device_, 101, cudaMemcpyDeviceToHost, 0), cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemcpyAsync(device_, pinned + 50, 51, cudaMemcpyHostToDevice, 0), cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemcpyAsync(pinned, device_, 100, cudaMemcpyDeviceToHost, 0), cudaSuccess);
  EXPECT_EQ(cudaFreeHost(pinned), cudaSuccess);
}

TEST_F(CudaCopies, KindIsChecked) {
  uint8_t byte = 0;
  for (int kind : {-1, 5, 100}) {
    const cudaError_t e = cudaMemcpyAsync(device_, &byte, 1, static_cast<cudaMemcpyKind>(kind), 0);
    EXPECT_EQ(e, cudaErrorInvalidMemcpyDirection) << kind;
    EXPECT_STREQ(cudaGetErrorString(e), "invalid copy direction for memcpy");
  }
}

TEST_F(CudaCopies, ZeroBytesMoveNothingAndSucceed) {
  EXPECT_EQ(cudaMemcpy(nullptr, nullptr, 0, cudaMemcpyHostToDevice), cudaSuccess);
  EXPECT_EQ(cudaMemcpyAsync(nullptr, nullptr, 0, cudaMemcpyDeviceToHost, cudaStreamPerThread), cudaSuccess);
  EXPECT_EQ(cudaMemsetAsync(nullptr, 1, 0, 0), cudaSuccess);
  EXPECT_EQ(cudaMemcpy2DAsync(nullptr, 8, nullptr, 8, 8, 0, cudaMemcpyHostToDevice, 0), cudaSuccess);
}

TEST_F(CudaCopies, MemsetWritesTheLowByteOfTheValue) {
  ASSERT_EQ(cudaMemsetAsync(device_ + 10, 0x1ab, 5, 0), cudaSuccess);
  const auto back = read_back();
  for (size_t i = 0; i < kSize; ++i) ASSERT_EQ(back[i], i >= 10 && i < 15 ? 0xab : 0) << i;
}

// The bases upload: 104-byte records into 112-byte elements; the last 8 bytes of every element
// are left as they were.
TEST_F(CudaCopies, StridedCopyFillsEachRowAndLeavesTheRestOfThePitch) {
  constexpr size_t kRows = 8;
  std::vector<uint8_t> records(kRows * 104);
  std::iota(records.begin(), records.end(), uint8_t{1});
  ASSERT_EQ(cudaMemset(device_, 0xee, kSize), cudaSuccess);
  ASSERT_EQ(cudaMemcpy2DAsync(device_, 112, records.data(), 104, 104, kRows, cudaMemcpyHostToDevice, 0), cudaSuccess);
  const auto back = read_back();
  for (size_t row = 0; row < kRows; ++row) {
    EXPECT_EQ(std::memcmp(&back[row * 112], &records[row * 104], 104), 0) << row;
    if (row + 1 < kRows) {
      for (size_t b = 104; b < 112; ++b) EXPECT_EQ(back[row * 112 + b], 0xee) << row;
    }
  }
  EXPECT_EQ(back[7 * 112 + 104], 0xee);  // past the last row's width
}

TEST_F(CudaCopies, StridedCopyChecksPitchAndRange) {
  std::vector<uint8_t> records(16 * 120);
  cudaError_t e = cudaMemcpy2DAsync(device_, 112, records.data(), 120, 120, 4, cudaMemcpyHostToDevice, 0);
  EXPECT_EQ(e, cudaErrorInvalidPitchValue);  // a row wider than the destination pitch
  EXPECT_STREQ(cudaGetErrorString(e), "invalid pitch argument");
  EXPECT_EQ(cudaMemcpy2DAsync(device_, 112, records.data(), 100, 104, 4, cudaMemcpyHostToDevice, 0),
            cudaErrorInvalidPitchValue);
  // 9 rows of pitch 112 need 8 * 112 + 104 = 1000 bytes: fits exactly; 10 rows do not.
  EXPECT_EQ(cudaMemcpy2DAsync(device_, 112, records.data(), 104, 104, 9, cudaMemcpyHostToDevice, 0), cudaSuccess);
  EXPECT_EQ(cudaMemcpy2DAsync(device_, 112, records.data(), 104, 104, 10, cudaMemcpyHostToDevice, 0),
            cudaErrorInvalidValue);
  EXPECT_EQ(cudaMemcpy2DAsync(device_, 112, records.data(), 104, 104, SIZE_MAX, cudaMemcpyHostToDevice, 0),
            cudaErrorInvalidValue);
}

}  // namespace
