#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/job/worker_job.h"
#include "host/job_message_builder.h"

namespace zuro::host {
namespace {

using testing::job_message;
using testing::JobFields;

MiningInfo job_of(const JobFields& fields) {
  const std::vector<uint8_t> bytes = job_message(fields);
  MessageReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
  MiningInfo job;
  EXPECT_TRUE(job.parse(reader));
  return job;
}

JobFields with_id(int32_t job_id) {
  JobFields fields;
  fields.jobId = job_id;
  return fields;
}

constexpr int64_t kStart = 1'700'000'000'000;  // some wall-clock time in milliseconds
constexpr int64_t kHour = 3'600'000;

class WorkerJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(worker.update_job(job_of(with_id(1)), kStart));
    const WorkerJob::Snapshot first = worker.snapshot();
    ASSERT_TRUE(worker.attach_running(first.generation, [this] { ++stops; }));
  }

  WorkerJob worker;
  int stops = 0;
};

TEST(WorkerJobStart, TheFirstJobReplacesTheEmptyCopy) {
  WorkerJob worker;
  EXPECT_EQ(worker.snapshot().job.height(), 0);
  EXPECT_TRUE(worker.update_job(job_of(with_id(5)), 1000));
  const WorkerJob::Snapshot snapshot = worker.snapshot();
  EXPECT_EQ(snapshot.job.jobId(), 5);
  EXPECT_EQ(snapshot.job.extra1(), JobFields{}.extra1);
  EXPECT_EQ(snapshot.job.extra2(), JobFields{}.extra2);
  EXPECT_EQ(snapshot.generation, 1u);
}

TEST_F(WorkerJobTest, TheSamePayloadAndTagWithinTheHourKeepTheRunningLoopAndTheOlderId) {
  JobFields renamed = with_id(2);
  renamed.target = 77;
  renamed.height = 0x00012308;
  EXPECT_FALSE(worker.update_job(job_of(renamed), kStart + kHour - 1));
  EXPECT_EQ(stops, 0);
  const WorkerJob::Snapshot snapshot = worker.snapshot();
  EXPECT_EQ(snapshot.job.jobId(), 1);
  EXPECT_EQ(snapshot.job.target(), JobFields{}.target);
  EXPECT_EQ(snapshot.generation, 1u);
}

TEST_F(WorkerJobTest, TheSamePayloadAndTagAfterTheHourRestartTheLoop) {
  EXPECT_TRUE(worker.update_job(job_of(with_id(2)), kStart + kHour));
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(worker.snapshot().job.jobId(), 2);
  // The hour counts from the latest hand-over.
  EXPECT_FALSE(worker.update_job(job_of(with_id(3)), kStart + kHour + 1));
  EXPECT_TRUE(worker.update_job(job_of(with_id(3)), kStart + 2 * kHour));
  EXPECT_EQ(stops, 2);
}

TEST_F(WorkerJobTest, AnotherPayloadOrTagRestartsTheLoopAtOnce) {
  JobFields other_tag = with_id(2);
  other_tag.jobTag ^= 1;
  EXPECT_TRUE(worker.update_job(job_of(other_tag), kStart + 1));
  EXPECT_EQ(stops, 1);
  JobFields other_payload = other_tag;
  other_payload.jobId = 3;
  other_payload.payload.push_back(0);
  EXPECT_TRUE(worker.update_job(job_of(other_payload), kStart + 2));
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(worker.snapshot().job.jobHex(), "abcdef00");
  EXPECT_EQ(worker.snapshot().generation, 3u);
}

TEST_F(WorkerJobTest, ADetachedLoopIsNeverStopped) {
  worker.detach_running();
  EXPECT_TRUE(worker.update_job(job_of(with_id(2)), kStart + kHour));
  EXPECT_EQ(stops, 0);
}

TEST_F(WorkerJobTest, ALoopCreatedForAReplacedJobCannotAttach) {
  worker.detach_running();
  const uint64_t seen = worker.snapshot().generation;
  // A hand-over between reading the copy and attaching the new loop.
  EXPECT_TRUE(worker.update_job(job_of(with_id(2)), kStart + kHour));
  EXPECT_FALSE(worker.attach_running(seen, [this] { ++stops; }));
  EXPECT_TRUE(worker.attach_running(worker.snapshot().generation, [this] { ++stops; }));
  EXPECT_EQ(stops, 0);
}

}  // namespace
}  // namespace zuro::host
