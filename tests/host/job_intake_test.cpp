#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/job/job_intake.h"
#include "host/job_message_builder.h"
#include "host/pool_library_double.h"

namespace zuro::host {
namespace {

using testing::job_message;
using testing::JobFields;
using testing::PoolLibraryDouble;

struct HandOverRecord {
  int32_t jobId;
  std::string jobHex;
  size_t set_calls_before;  // how many Set calls the library had seen at the hand-over
};

class JobIntakeTest : public ::testing::Test {
 protected:
  void SetUp() override { pool().reset(); }

  static PoolLibraryDouble& pool() { return PoolLibraryDouble::instance(); }

  void deliver(const std::vector<uint8_t>& bytes) {
    intake.on_job_message(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }

  void connect() {
    intake.connect_worker([this](const MiningInfo& job) {
      handed_over.push_back({job.jobId(), job.jobHex(), pool().calls().size()});
    });
  }

  JobIntake intake{PoolLibraryDouble::library().set, [] { return 1.5e6; }};
  std::vector<HandOverRecord> handed_over;
};

TEST_F(JobIntakeTest, ANewJobIsReportedLoggedThenHandedOver) {
  connect();
  JobFields fields;
  fields.jobId = -1;
  deliver(job_message(fields));

  const auto calls = pool().calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, 21);
  EXPECT_EQ(calls[0].text, "abcdef");
  EXPECT_EQ(calls[0].length, 0);
  EXPECT_EQ(calls[1].kind, 22);
  EXPECT_EQ(calls[1].data, nullptr);
  EXPECT_EQ(calls[1].length, 4294967295);
  EXPECT_EQ(calls[2].kind, 3);
  EXPECT_EQ(calls[2].text, "new Job height: 74503 jobId: 4294967295 target: 9223372036854775809 avg speed 1.50 MH/s");
  EXPECT_EQ(calls[2].length, static_cast<int64_t>(calls[2].text.size()));

  ASSERT_EQ(handed_over.size(), 1u);
  EXPECT_EQ(handed_over[0].jobId, -1);
  EXPECT_EQ(handed_over[0].jobHex, "abcdef");
  EXPECT_EQ(handed_over[0].set_calls_before, 3u);
  ASSERT_TRUE(intake.current_job().has_value());
  EXPECT_EQ(intake.current_job()->jobId(), -1);
}

TEST_F(JobIntakeTest, TheCurrentJobIdAgainChangesNothing) {
  connect();
  deliver(job_message(JobFields{}));
  JobFields same_id;
  same_id.payload.assign(72, 0x11);
  same_id.target = 5;
  deliver(job_message(same_id));

  EXPECT_EQ(pool().calls().size(), 3u);
  EXPECT_EQ(handed_over.size(), 1u);
  EXPECT_EQ(intake.current_job()->jobHex(), "abcdef");
  EXPECT_EQ(intake.current_job()->target(), JobFields{}.target);
}

TEST_F(JobIntakeTest, AnotherJobIdReplacesTheCurrentJob) {
  connect();
  deliver(job_message(JobFields{}));
  JobFields next;
  next.jobId = 43;
  deliver(job_message(next));
  EXPECT_EQ(pool().calls_of_kind(22).size(), 2u);
  ASSERT_EQ(handed_over.size(), 2u);
  EXPECT_EQ(handed_over[1].jobId, 43);
  EXPECT_EQ(intake.current_job()->jobId(), 43);
}

TEST_F(JobIntakeTest, AnInvalidMessageIsLoggedAndLeavesTheCurrentJob) {
  connect();
  deliver(job_message(JobFields{}));
  pool().reset();
  JobFields no_target;
  no_target.jobId = 99;
  no_target.target = 0;
  const std::vector<uint8_t> short_message(20, 0x01);
  for (const std::vector<uint8_t>& bytes :
       {job_message(no_target), short_message, job_message(JobFields{}, 0x100001)}) {
    pool().reset();
    deliver(bytes);
    const auto calls = pool().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 4);
    EXPECT_EQ(calls[0].text, "Parse miningInfo fail");
    EXPECT_EQ(calls[0].length, 21);
  }
  intake.on_job_message(nullptr, 36);
  EXPECT_EQ(pool().calls_of_kind(4).size(), 2u);
  EXPECT_EQ(handed_over.size(), 1u);
  EXPECT_EQ(intake.current_job()->jobId(), 42);
}

TEST_F(JobIntakeTest, AJobBeforeTheWorkerExistsIsHandedOverWhenItConnects) {
  EXPECT_FALSE(intake.current_job().has_value());
  deliver(job_message(JobFields{}));
  EXPECT_EQ(pool().calls_of_kind(21).size(), 1u);
  EXPECT_TRUE(handed_over.empty());

  connect();
  ASSERT_EQ(handed_over.size(), 1u);
  EXPECT_EQ(handed_over[0].jobId, 42);
  // Connecting reports nothing anew.
  EXPECT_EQ(pool().calls().size(), 3u);

  JobFields next;
  next.jobId = 7;
  deliver(job_message(next));
  ASSERT_EQ(handed_over.size(), 2u);
  EXPECT_EQ(handed_over[1].jobId, 7);
}

TEST_F(JobIntakeTest, ConnectingBeforeAnyJobHandsOverNothing) {
  connect();
  EXPECT_TRUE(handed_over.empty());
  EXPECT_TRUE(pool().calls().empty());
}

}  // namespace
}  // namespace zuro::host
