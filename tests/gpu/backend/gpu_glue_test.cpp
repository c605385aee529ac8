#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gpu/glue/gpu_commitments.h"
#include "gpu/glue/gpu_result_text.h"

namespace zuro::gpu {
namespace {

char* heap_text(const char* text) {
  char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
  std::strcpy(copy, text);
  return copy;
}

TEST(GpuResultText, DropReleasesTheMessageAndClearsIt) {
  GpuResult r{700, heap_text("some failure")};
  drop_gpu_result(r);
  EXPECT_EQ(r.message, nullptr);
  EXPECT_EQ(r.code, 700);
  drop_gpu_result(r);  // nothing left to release
  EXPECT_EQ(r.message, nullptr);
}

TEST(GpuResultText, ShowsTheMessageOrTheRuntimeTextOfTheCode) {
  struct Case {
    int32_t code;
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {1, nullptr, "invalid argument"},
      {2, nullptr, "out of memory"},
      {101, nullptr, "invalid device ordinal"},
      {3, nullptr, "initialization error"},
      {0, nullptr, "no error"},
      {2, "cudaMalloc(&d_ptr, n * sizeof(T))@218 failed: out of memory",
       "cudaMalloc(&d_ptr, n * sizeof(T))@218 failed: out of memory"},
      {999, "", ""},
      {999, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {999, "\xff\xfe", "unintelligible"},
      {999, "ok \xc0\xaf", "unintelligible"},         // overlong '/'
      {999, "\xed\xa0\x80", "unintelligible"},        // a surrogate
      {999, "\xf4\x90\x80\x80", "unintelligible"},    // above U+10FFFF
      {999, "text \xe2\x82", "unintelligible"},       // cut short
      {999, "\x80 stray", "unintelligible"},          // continuation without a lead
      {999, "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    GpuResult r{c.code, c.message != nullptr ? heap_text(c.message) : nullptr};
    std::string sink = "prefix ";
    display_gpu_result(r, sink);
    EXPECT_EQ(sink, std::string("prefix ") + c.shown);
    drop_gpu_result(r);
  }
}

// Stand-ins for the batch entry point.
struct EntryCall {
  int calls = 0;
  uint64_t thread_index = 0;
  uint64_t n = 0;
  std::vector<uint8_t> seeds;
};
EntryCall entry_call;

GpuResult* succeeding_entry(GpuResult* out, uint64_t thread_index, uint64_t n, void* out_points, const uint8_t* seeds) {
  ++entry_call.calls;
  entry_call.thread_index = thread_index;
  entry_call.n = n;
  entry_call.seeds.assign(seeds, seeds + 32 * n);
  // Point i gets the seed's first byte in every byte of its 144.
  for (uint64_t i = 0; i < n; ++i) std::memset(static_cast<uint8_t*>(out_points) + 144 * i, seeds[32 * i], 144);
  out->code = 0;
  out->message = heap_text("released by the glue");  // a message on success is released too
  return out;
}

GpuResult* failing_entry(GpuResult* out, uint64_t, uint64_t, void*, const uint8_t*) {
  ++entry_call.calls;
  out->code = 700;
  out->message = heap_text("cudaStreamSynchronize(stream)@78 failed: an illegal memory access was encountered");
  return out;
}

GpuResult* failing_entry_without_message(GpuResult* out, uint64_t, uint64_t, void*, const uint8_t*) {
  ++entry_call.calls;
  out->code = 2;
  out->message = nullptr;
  return out;
}

std::vector<NonceSeed> seeds_of(std::size_t n) {
  std::vector<NonceSeed> seeds(n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t b = 0; b < 32; ++b) seeds[i][b] = static_cast<uint8_t>(i * 31 + b + 1);
  return seeds;
}

TEST(GpuCommitments, SuccessGivesOnePointPerSeed) {
  entry_call = {};
  const auto seeds = seeds_of(5);
  auto points = gpu_commitments(7, seeds, &succeeding_entry);
  ASSERT_TRUE(points.has_value()) << points.error();
  ASSERT_EQ(points.value().size(), 5u);
  EXPECT_EQ(entry_call.calls, 1);
  EXPECT_EQ(entry_call.thread_index, 7u);
  EXPECT_EQ(entry_call.n, 5u);
  EXPECT_EQ(std::memcmp(entry_call.seeds.data(), seeds.data(), 5 * 32), 0);
  for (std::size_t i = 0; i < 5; ++i) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&points.value()[i]);
    for (std::size_t b = 0; b < 144; ++b) ASSERT_EQ(bytes[b], seeds[i][0]) << i << " " << b;
  }
}

TEST(GpuCommitments, FailingBatchHandsBackTheResultWithItsMessage) {
  entry_call = {};
  auto batch = run_gpu_prove_batch(0, seeds_of(3), &failing_entry);
  ASSERT_FALSE(batch.has_value());
  GpuResult& r = batch.error();
  EXPECT_EQ(r.code, 700);
  ASSERT_NE(r.message, nullptr);
  EXPECT_STREQ(r.message, "cudaStreamSynchronize(stream)@78 failed: an illegal memory access was encountered");
  drop_gpu_result(r);
}

// The prover's error text; the message is released (the sanitizer build would see a leak).
TEST(GpuCommitments, FailureBecomesTheMsmErrorText) {
  auto with_message = gpu_commitments(0, seeds_of(2), &failing_entry);
  ASSERT_FALSE(with_message.has_value());
  EXPECT_EQ(with_message.error(),
            "msm cudaStreamSynchronize(stream)@78 failed: an illegal memory access was encountered");
  auto without_message = gpu_commitments(0, seeds_of(2), &failing_entry_without_message);
  ASSERT_FALSE(without_message.has_value());
  EXPECT_EQ(without_message.error(), "msm out of memory");
}

}  // namespace
}  // namespace zuro::gpu
