// The miner as the program runs it: start-up against the pool library, jobs that come before
// the worker, submissions, and the pacing of the rate reports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/fake_prover.h"
#include "host/job_message_builder.h"
#include "host/miner/miner.h"
#include "host/miner/report_schedule.h"
#include "host/pool_library_double.h"
#include "host/submit/submit_solution.h"

namespace zuro::host {
namespace {

using testing::FakeProver;
using testing::PoolLibraryDouble;

Miner* g_miner = nullptr;
void forward_job(const void* message, uint32_t length) { g_miner->on_job_message(message, length); }

class MinerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PoolLibraryDouble::instance().reset();
    FakeProver::instance().reset();
    miner_ = std::make_unique<Miner>(PoolLibraryDouble::library(), &forward_job, FakeProver::calls());
    g_miner = miner_.get();
  }
  void TearDown() override {
    miner_.reset();
    g_miner = nullptr;
  }
  static std::vector<int32_t> kinds() {
    std::vector<int32_t> kinds;
    for (const auto& call : PoolLibraryDouble::instance().calls()) kinds.push_back(call.kind);
    return kinds;
  }
  static std::vector<std::string> texts(int32_t kind) {
    std::vector<std::string> found;
    for (const auto& call : PoolLibraryDouble::instance().calls_of_kind(kind)) found.push_back(call.text);
    return found;
  }

  std::unique_ptr<Miner> miner_;
};

TEST_F(MinerTest, InitAnnouncesSubscribesThenStartsTheWorker) {
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(miner_->init());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  const auto sequence = kinds();
  ASSERT_GE(sequence.size(), 6u);
  EXPECT_EQ(std::vector<int32_t>(sequence.begin(), sequence.begin() + 6),
            (std::vector<int32_t>{kSetKindClientVersion, kSetKindClientRevision, kSetKindClientBuildDate,
                                  kSetKindJobCallback, kSetKindInfoLog, kSetKindInfoLog}));
  EXPECT_EQ(texts(kSetKindInfoLog),
            (std::vector<std::string>{"Vezozid Version: fake prover 1.0", "Tool Version: v1.0.6"}));
  EXPECT_FALSE(miner_->public_key_pem().empty());
  EXPECT_EQ(FakeProver::instance().init_calls().size(), 1u);
}

// A pool library may read the environment on its own thread once the job delivery is
// subscribed; a variable added after that can move the environment under its getenv.
TEST_F(MinerTest, TheWorkerEnvironmentIsSetBeforeTheJobSubscription) {
  const std::pair<const char*, const char*> exported[] = {
      {"STREAM_NUMS", "3"}, {"CORE_COUNT", "4352"}, {"WINDOW_SIZE", "2"}, {"block_size", "64"}};
  std::vector<std::string> names;
  for (const auto& [name, value] : exported) {
    ::unsetenv(name);
    names.push_back(name);
  }
  PoolLibraryDouble::instance().set_config("extraParams.streamNums", "3");
  PoolLibraryDouble::instance().watch_environment(names);
  EXPECT_TRUE(miner_->init());
  const auto seen = PoolLibraryDouble::instance().environment_at_subscription();
  for (const auto& [name, value] : exported) {
    const auto found = seen.find(name);
    ASSERT_NE(found, seen.end()) << name;
    EXPECT_EQ(found->second, std::optional<std::string>(value)) << name;
    ASSERT_NE(std::getenv(name), nullptr) << name;
    EXPECT_STREQ(std::getenv(name), value) << name;
  }
  PoolLibraryDouble::instance().stop_environment_reader();
}

TEST_F(MinerTest, AnotherLibraryVersionStillMinesButSubmitsNothing) {
  PoolLibraryDouble::instance().set_version("v1.0.5");
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(miner_->init());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "tools.dll file version needs v1.0.6, v1.0.5, please download and update again from GitHub\n");
  for (int32_t kind : kinds()) {
    EXPECT_NE(kind, kSetKindClientVersion);
    EXPECT_NE(kind, kSetKindJobCallback);
  }
  EXPECT_EQ(texts(kSetKindInfoLog).size(), 2u);
  EXPECT_EQ(FakeProver::instance().init_calls().size(), 1u);
  // Without the key a solution has no record: the failure is logged, nothing is sent.
  miner_->submit(FakeProver::proof_text(1), 9, 3, 1);
  EXPECT_TRUE(PoolLibraryDouble::instance().calls_of_kind(kSetKindSubmit).empty());
  ASSERT_FALSE(texts(kSetKindErrorLog).empty());
  EXPECT_EQ(texts(kSetKindErrorLog).back().rfind("submit proof failed, target 9, job 3: ", 0), 0u);
}

TEST_F(MinerTest, AJobFromBeforeTheWorkerIsHandedOverWhenItStarts) {
  testing::JobFields fields;
  fields.jobId = 77;
  fields.payload = std::vector<uint8_t>(4, 0x5a);
  const std::vector<uint8_t> message = testing::job_message(fields);
  forward_job(message.data(), static_cast<uint32_t>(message.size()));
  ASSERT_TRUE(miner_->current_job().has_value());
  ::testing::internal::CaptureStdout();
  miner_->init();
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(miner_->worker()->job_snapshot().job.jobId(), 77);
  const std::string payload_hex = miner_->current_job()->jobHex();
  for (int i = 0; i < 2000 && FakeProver::instance().runs().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(FakeProver::instance().runs(), std::vector<std::string>{payload_hex});
}

TEST_F(MinerTest, VerifiedSolutionsGoOutWithTheConfiguredMinerName) {
  PoolLibraryDouble::instance().set_config("minerName", "rig-7");
  ::testing::internal::CaptureStdout();
  miner_->init();
  ::testing::internal::GetCapturedStdout();
  const std::string solution(274, 'a');
  miner_->submit(solution, 123, 5, 1);
  const auto sent = PoolLibraryDouble::instance().calls_of_kind(kSetKindSubmit);
  ASSERT_EQ(sent.size(), 1u);
  const auto expected = prepare_submission(solution, 123, 5, miner_->public_key_pem(), "rig-7");
  ASSERT_TRUE(expected.has_value());
  // Encryption is randomised: the clear fields around the encrypted pieces must match.
  const std::vector<uint8_t>& record = expected.value();
  const size_t head_bytes = 16;
  const size_t tail_bytes = 8 + 4 + 5;
  ASSERT_EQ(sent[0].length, static_cast<int64_t>(record.size()));
  EXPECT_EQ(sent[0].text.substr(0, head_bytes), std::string(record.begin(), record.begin() + head_bytes));
  EXPECT_EQ(sent[0].text.substr(sent[0].text.size() - tail_bytes),
            std::string(record.end() - tail_bytes, record.end()));
  EXPECT_EQ(texts(kSetKindNoticeLog).back(), "submit proof, target 123");
}

TEST(ReportSchedule, FirstReportSoonerThenAtTheFullInterval) {
  struct Case {
    bool proxy;
    int64_t first_due;  // seconds after the start
    int64_t interval;
  };
  const Case cases[] = {{true, 31, 60}, {false, 91, 180}};
  const int64_t start = 1'700'000'000;
  for (const Case& c : cases) {
    ReportSchedule schedule(c.proxy, start);
    EXPECT_FALSE(schedule.due(start));
    EXPECT_FALSE(schedule.due(start + c.first_due - 1)) << c.proxy;
    EXPECT_TRUE(schedule.due(start + c.first_due)) << c.proxy;
    EXPECT_FALSE(schedule.due(start + c.first_due + c.interval)) << c.proxy;
    EXPECT_TRUE(schedule.due(start + c.first_due + c.interval + 1)) << c.proxy;
  }
}

}  // namespace
}  // namespace zuro::host
