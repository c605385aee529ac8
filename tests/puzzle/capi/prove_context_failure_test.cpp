// Why create_prove_context gave null, as describe_prove_context_failure tells it. No GPU is set
// up in this program, so a payload that decodes fails at its upload.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "puzzle/capi/prover_records.h"
#include "puzzle/capi/zuro_prover.h"
#include "puzzle/challenge/epoch_payload.h"
#include "puzzle/puzzle_test_support.h"

namespace {

std::string described() {
  char out[1024];
  describe_prove_context_failure(out, sizeof out);
  return out;
}

// The reference payload with degree 8192, one above the largest (bytes 36..39, LE).
std::string payload_of_degree_8192() {
  std::string text = zuro::testing::puzzle_vector("payload");
  text.replace(72, 8, "00200000");
  return text;
}

TEST(ProveContextFailure, EachFailureIsDescribedOnItsThread) {
  ThreadPools pools;
  const std::string degree_8192 = payload_of_degree_8192();
  const auto undecodable = [](const char* text) {
    return "the payload does not decode: " + zuro::decode_epoch_hex(text).error().message;
  };
  struct Case {
    const char* name;
    const char* text;
    std::string reason;
  };
  const Case cases[] = {
      {"null", nullptr, "null payload text"},
      {"not hex", "zz", undecodable("zz")},
      {"degree 8192", degree_8192.c_str(),
       "the payload does not decode: Degree 8192 is above the largest supported degree 8191"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(create_prove_context(&pools, c.text), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(described(), c.reason);
  }
  // A payload that decodes fails at the upload: the reason is the text of the stderr line.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(create_prove_context(&pools, zuro::testing::puzzle_vector("payload").c_str()), nullptr);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  const std::string reason = described();
  EXPECT_EQ(reason.rfind("update epoch data error ", 0), 0u) << reason;
  EXPECT_EQ(printed, "create_prove_context error: " + reason + "\n");
  // Another thread made no context: it has nothing to say.
  std::string other;
  std::thread([&other] { other = described(); }).join();
  EXPECT_EQ(other, "");
  EXPECT_EQ(described(), reason);
}

// Bounded as describe_gpu_setup_failure is: NUL-terminated within `length`, the full length
// returned; nothing for a null buffer or a length <= 0.
TEST(ProveContextFailure, TheDescriptionKeepsToTheBuffer) {
  ThreadPools pools;
  ASSERT_EQ(create_prove_context(&pools, nullptr), nullptr);
  const int32_t full = static_cast<int32_t>(std::string("null payload text").size());
  char out[8] = "abcdefg";
  EXPECT_EQ(describe_prove_context_failure(out, 5), full);
  EXPECT_EQ(std::string(out), "null");
  EXPECT_EQ(out[5], 'f');
  EXPECT_EQ(describe_prove_context_failure(out, 0), 0);
  EXPECT_EQ(describe_prove_context_failure(out, -1), 0);
  EXPECT_EQ(describe_prove_context_failure(nullptr, 8), 0);
  EXPECT_EQ(std::string(out), "null");
}

}  // namespace
