#include <gtest/gtest.h>

#include "gpu/cuda_api.h"

namespace {

struct ErrorCase {
  int code;
  const char* text;
  const char* name;
};

// The runtime's numbers, texts and names for the errors the backend can show.
constexpr ErrorCase kCases[] = {
    {0, "no error", "cudaSuccess"},
    {1, "invalid argument", "cudaErrorInvalidValue"},
    {2, "out of memory", "cudaErrorMemoryAllocation"},
    {3, "initialization error", "cudaErrorInitializationError"},
    {9, "invalid configuration argument", "cudaErrorInvalidConfiguration"},
    {12, "invalid pitch argument", "cudaErrorInvalidPitchValue"},
    {17, "invalid device pointer", "cudaErrorInvalidDevicePointer"},
    {21, "invalid copy direction for memcpy", "cudaErrorInvalidMemcpyDirection"},
    {35, "CUDA driver version is insufficient for CUDA runtime version", "cudaErrorInsufficientDriver"},
    {98, "invalid device function", "cudaErrorInvalidDeviceFunction"},
    {100, "no CUDA-capable device is detected", "cudaErrorNoDevice"},
    {101, "invalid device ordinal", "cudaErrorInvalidDevice"},
    {400, "invalid resource handle", "cudaErrorInvalidResourceHandle"},
    {600, "device not ready", "cudaErrorNotReady"},
    {700, "an illegal memory access was encountered", "cudaErrorIllegalAddress"},
    {701, "too many resources requested for launch", "cudaErrorLaunchOutOfResources"},
    {719, "unspecified launch failure", "cudaErrorLaunchFailure"},
    {999, "unknown error", "cudaErrorUnknown"},
};

TEST(CudaErrorText, EachNumberHasTheRuntimesTextAndName) {
  for (const ErrorCase& c : kCases) {
    EXPECT_STREQ(cudaGetErrorString(static_cast<cudaError_t>(c.code)), c.text) << c.code;
    EXPECT_STREQ(cudaGetErrorName(static_cast<cudaError_t>(c.code)), c.name) << c.code;
  }
}

TEST(CudaErrorText, NumbersTheRuntimeDoesNotHaveAreUnrecognized) {
  for (int code : {-1, 5, 102, 720, 998, 1000, 123456}) {
    EXPECT_STREQ(cudaGetErrorString(static_cast<cudaError_t>(code)), "unrecognized error code") << code;
    EXPECT_STREQ(cudaGetErrorName(static_cast<cudaError_t>(code)), "unrecognized error code") << code;
  }
}

TEST(CudaErrorText, LastErrorIsTheLatestFailureUntilRead) {
  cudaGetLastError();
  EXPECT_EQ(cudaPeekAtLastError(), cudaSuccess);
  EXPECT_EQ(cudaSetDevice(-1), cudaErrorInvalidDevice);
  int count = 0;
  EXPECT_EQ(cudaGetDeviceCount(&count), cudaSuccess);  // a success leaves it in place
  EXPECT_EQ(cudaPeekAtLastError(), cudaErrorInvalidDevice);
  EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidDevice);
  EXPECT_EQ(cudaGetLastError(), cudaSuccess);
}

}  // namespace
