// The proving worker against a scripted prover: its start-up, the path from a reported nonce
// to a submission, hand-overs and the failures it must survive.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gpu/cpu_runtime/layer_control.h"
#include "host/fake_prover.h"
#include "host/job/message_reader.h"
#include "host/job_message_builder.h"
#include "host/pool_library_double.h"
#include "host/worker/prove_worker.h"
#include "host/worker/worker_settings.h"

namespace zuro::host {
namespace {

using testing::FakeProver;
using testing::JobFields;
using testing::PoolLibraryDouble;

// Waits for the condition; only a hang lets the minute run out, also on a loaded machine.
bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 12000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

// Runs `action` on a thread of its own; a hang ends the test program with a message, since the
// threads involved could not be cleaned up.
void within_a_minute(const char* what, const std::function<void()>& action) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread([action, done] {
    action();
    done->store(true);
  }).detach();
  if (!eventually([&] { return done->load(); })) {
    std::fprintf(stderr, "%s did not end within a minute\n", what);
    std::_Exit(EXIT_FAILURE);
  }
}

MiningInfo job_with(int32_t job_id, uint8_t payload_byte, int32_t height = 0x201, uint64_t target = 7) {
  JobFields fields;
  fields.jobId = job_id;
  fields.jobTag = static_cast<uint64_t>(job_id);
  fields.height = height;
  fields.target = target;
  fields.payload = std::vector<uint8_t>(4, payload_byte);
  const std::vector<uint8_t> bytes = testing::job_message(fields);
  MessageReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
  const auto job = parse_job(reader);
  EXPECT_NE(job, nullptr);
  return *job;
}

struct Submission {
  std::string proof;
  uint64_t target;
  uint32_t job_id;
  uint64_t nonce;
};

class ProveWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PoolLibraryDouble::instance().reset();
    FakeProver::instance().reset();
  }

  ProveWorker::SubmitCallback recorder() {
    return [this](const std::string& proof, uint64_t target, uint32_t job_id, uint64_t nonce) {
      std::lock_guard lock(mutex_);
      submissions_.push_back({proof, target, job_id, nonce});
    };
  }
  std::vector<Submission> submissions() {
    std::lock_guard lock(mutex_);
    return submissions_;
  }
  static std::vector<std::string> lines_of_kind(int32_t kind) {
    std::vector<std::string> lines;
    for (const auto& call : PoolLibraryDouble::instance().calls_of_kind(kind)) lines.push_back(call.text);
    return lines;
  }
  // The first notices are the settings, and the prover was set up once with them.
  static void expect_settings_in_force(const std::vector<std::string>& first_notices,
                                       const FakeProver::InitCall& expected) {
    const auto notices = lines_of_kind(kSetKindNoticeLog);
    ASSERT_GE(notices.size(), first_notices.size());
    for (size_t i = 0; i < first_notices.size(); ++i) EXPECT_EQ(notices[i], first_notices[i]);
    const auto init = FakeProver::instance().init_calls();
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].parallel, expected.parallel);
    EXPECT_EQ(init[0].batch, expected.batch);
    EXPECT_EQ(init[0].affinity, expected.affinity);
    EXPECT_EQ(init[0].threads, expected.threads);
  }
  // Starts the worker on the job with proofs held and waits until the first of the job's
  // `reported` nonces is under proof and the rest wait in the channel.
  bool start_behind(ProveWorker& worker, const MiningInfo& job, size_t reported) {
    FakeProver::instance().hold_proofs();
    if (!worker.start_worker(recorder())) return false;
    worker.update_job(job);
    return eventually([&] { return FakeProver::instance().held_proofs() == 1 && worker.queued() == reported - 1; });
  }
  static bool has_line(int32_t kind, const std::string& text) {
    for (const auto& line : lines_of_kind(kind))
      if (line == text) return true;
    return false;
  }

  std::mutex mutex_;
  std::vector<Submission> submissions_;
};

TEST_F(ProveWorkerTest, TuningKeysAreCombinedAsTheProverExpects) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> keys;
    int32_t parallel, batch, threads, affinity, streams;
  };
  const Case cases[] = {
      {{}, 16, 4, 0, 0, 1},
      {{{"extraParams.taskParallel", "-3"}, {"extraParams.cpuAffinityStart", "-1"}}, 1, 4, 0, -1, 1},
      {{{"extraParams.cpuAffinityStart", "2"}, {"extraParams.cpuAffinityStep", "2"}, {"extraParams.batch", "-5"}},
       16,
       -5,
       0,
       0x20002,
       1},
      {{{"extraParams.taskParallel", "3"}, {"extraParams.taskThreads", "6"}, {"extraParams.streamNums", "-2"}},
       3,
       4,
       6,
       0,
       1},
      {{{"extraParams.batch", "64"}, {"extraParams.streamNums", "5"}}, 16, 64, 0, 0, 5},
  };
  for (const Case& c : cases) {
    PoolLibraryDouble::instance().reset();
    for (const auto& [key, value] : c.keys) PoolLibraryDouble::instance().set_config(key, value);
    const WorkerSettings settings = read_worker_settings(PoolLibraryDouble::library());
    EXPECT_EQ(settings.parallel, c.parallel);
    EXPECT_EQ(settings.batch, c.batch);
    EXPECT_EQ(settings.threads, c.threads);
    EXPECT_EQ(settings.affinity(), c.affinity);
    EXPECT_EQ(settings.streams, c.streams);
  }
}

TEST_F(ProveWorkerTest, StartLogsTheSettingsAndSetsUpTheProver) {
  PoolLibraryDouble::instance().set_config("extraParams.cpuAffinityStart", "2");
  PoolLibraryDouble::instance().set_config("extraParams.cpuAffinityStep", "2");
  PoolLibraryDouble::instance().set_config("extraParams.taskThreads", "6");
  ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
  ASSERT_TRUE(worker.start_worker(recorder()));
  expect_settings_in_force({"Batch: 4", "Parallel: 16", "Thread: 6"}, {16, 4, 0x20002, 6});
  const auto notices = lines_of_kind(kSetKindNoticeLog);
  ASSERT_GE(notices.size(), 5u);
  EXPECT_NE(notices[3].find("name=Zuro CPU layer"), std::string::npos) << notices[3];  // the GPU list
  EXPECT_NE(notices[3].back(), '\n');
  EXPECT_EQ(notices[4].rfind("Prover set up in ", 0), 0u) << notices[4];
}

// The miner reads the settings once and hands them over: the worker must not read the
// configuration again, which here says otherwise.
TEST_F(ProveWorkerTest, HandedSettingsAreTheOnesShownAndSetUp) {
  PoolLibraryDouble::instance().set_config("extraParams.batch", "64");
  PoolLibraryDouble::instance().set_config("extraParams.taskParallel", "3");
  PoolLibraryDouble::instance().set_config("extraParams.taskThreads", "6");
  WorkerSettings settings;
  settings.batch = 128;
  settings.parallel = 5;
  settings.step = 3;
  settings.start = 1;
  ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
  ASSERT_TRUE(worker.start_worker(recorder(), settings));
  expect_settings_in_force({"Batch: 128", "Parallel: 5", "Thread: Auto"}, {5, 128, 0x30001, 0});
}

// The prover takes the batch as unsigned and clamps it to 1..4096: the notice shows what it
// works with.
TEST_F(ProveWorkerTest, TheBatchNoticeShowsTheValueInForce) {
  const std::pair<const char*, const char*> cases[] = {{"64", "Batch: 64"},
                                                       {"4096", "Batch: 4096"},
                                                       {"100000", "Batch: 4096 (100000 asked)"},
                                                       {"-1", "Batch: 4096 (-1 asked)"},
                                                       {"0", "Batch: 4"}};
  for (const auto& [value, notice] : cases) {
    SetUp();
    PoolLibraryDouble::instance().set_config("extraParams.batch", value);
    ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
    ASSERT_TRUE(worker.start_worker(recorder()));
    const auto notices = lines_of_kind(kSetKindNoticeLog);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices[0], notice) << value;
  }
}

TEST_F(ProveWorkerTest, WithoutProverHandlesNothingStarts) {
  struct Case {
    std::function<void()> fail;
    const char* error;
  };
  const Case cases[] = {
      {[] { FakeProver::instance().fail_context(); }, "create context fail."},
      {[] { FakeProver::instance().fail_pools(); }, "create proving fail."},
      {[] { FakeProver::instance().fail_verifier(); }, "create verifying fail."},
  };
  for (const Case& c : cases) {
    SetUp();
    c.fail();
    ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
    EXPECT_FALSE(worker.start_worker(recorder()));
    EXPECT_TRUE(has_line(kSetKindErrorLog, c.error));
    EXPECT_TRUE(FakeProver::instance().init_calls().empty());
    // Hand-overs still update the copy, but no thread takes the job.
    worker.update_job(job_with(5, 0x11));
    EXPECT_EQ(worker.job_snapshot().job.jobId(), 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(FakeProver::instance().uploads().empty());
  }
}

// The CPU layer's emulated devices: one notice per device line, or the runtime's reason.
TEST_F(ProveWorkerTest, TheDeviceListingIsOneNoticePerDeviceOrTheReasonThereIsNone) {
  struct Case {
    const char* device_count;
    std::vector<std::string> lines;  // the beginnings of the notices after "Thread: ..."
  };
  const Case cases[] = {
      {"0", {"GPU: none usable (no CUDA-capable device is detected)"}},
      {"1", {"id=0, uuid=7a75726f-2d63-7075-2d64-657600000000, name=Zuro CPU layer"}},
      {"2", {"id=0, uuid=7a75726f-2d63-7075-2d64-657600000000, ", "id=1, uuid=7a75726f-2d63-7075-2d64-657600000001, "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device_count);
    SetUp();
    setenv("ZURO_CUDA_CPU_DEVICE_COUNT", c.device_count, 1);
    cuda_cpu::reload_device_configuration();
    {
      ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
      ASSERT_TRUE(worker.start_worker(recorder()));
    }
    unsetenv("ZURO_CUDA_CPU_DEVICE_COUNT");
    cuda_cpu::reload_device_configuration();
    const auto notices = lines_of_kind(kSetKindNoticeLog);
    ASSERT_EQ(notices.size(), 3 + c.lines.size() + 1);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(notices[3 + i].rfind(c.lines[i], 0), 0u) << notices[3 + i];
      EXPECT_EQ(notices[3 + i].find('\n'), std::string::npos) << notices[3 + i];
    }
    EXPECT_EQ(notices.back().rfind("Prover set up in ", 0), 0u) << notices.back();
  }
}

// The scripted prover's set-up fails, so the reason comes from neither the listing nor a GPU
// set-up: the line says where the prover's own reason went.
TEST_F(ProveWorkerTest, AFailedSetUpIsOneErrorAndNoProvingUntilARetrySucceeds) {
  FakeProver::instance().fail_init(2);
  const MiningInfo job = job_with(6, 0x66);
  FakeProver::instance().script(job.jobHex(), {{9, 90}});
  ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
  worker.set_setup_retry_ms(300);
  ASSERT_TRUE(worker.start_worker(recorder()));
  EXPECT_EQ(lines_of_kind(kSetKindErrorLog),
            std::vector<std::string>{"GPU set up fail: the prover's set-up failed (its reason is on standard error)"});
  EXPECT_TRUE(has_line(kSetKindNoticeLog, "No proving until the GPU is set up; next try in 1 s"));
  for (const auto& notice : lines_of_kind(kSetKindNoticeLog))
    EXPECT_EQ(notice.rfind("Prover set up", 0), std::string::npos);
  worker.update_job(job);
  ASSERT_TRUE(eventually([&] { return submissions().size() == 1; }));
  // No prove context while the GPU is not set up: the job waits, no error per pass.
  EXPECT_EQ(FakeProver::instance().uploads_before_set_up(), 0);
  EXPECT_EQ(FakeProver::instance().init_calls().size(), 3u);
  // The failed retry said so once; the set-up that worked says so; still one error.
  const auto infos = lines_of_kind(kSetKindInfoLog);
  EXPECT_EQ(std::count_if(infos.begin(), infos.end(),
                          [](const std::string& line) { return line.rfind("GPU set up failed again: ", 0) == 0; }),
            1);
  const auto notices = lines_of_kind(kSetKindNoticeLog);
  EXPECT_EQ(std::count_if(notices.begin(), notices.end(),
                          [](const std::string& line) { return line.rfind("Prover set up in ", 0) == 0; }),
            1);
  EXPECT_EQ(lines_of_kind(kSetKindErrorLog).size(), 1u);
  EXPECT_EQ(FakeProver::instance().runs(), std::vector<std::string>{job.jobHex()});
}

// A worker waiting for the next set-up try stops at once: with a day between tries, a stop
// that waited for the try would hang.
TEST_F(ProveWorkerTest, AWorkerWaitingForTheSetUpStopsWithoutWaitingForTheRetry) {
  FakeProver::instance().fail_init(1);
  auto worker = std::make_unique<ProveWorker>(PoolLibraryDouble::library(), FakeProver::calls());
  worker->set_setup_retry_ms(24 * 3600 * 1000);
  ASSERT_TRUE(worker->start_worker(recorder()));
  worker->update_job(job_with(7, 0x77));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  within_a_minute("destroying a worker that waits for the set-up", [&worker] { worker.reset(); });
  EXPECT_EQ(FakeProver::instance().init_calls().size(), 1u);
  EXPECT_TRUE(FakeProver::instance().uploads().empty());
}

TEST_F(ProveWorkerTest, OnlyReprovedAndVerifiedNoncesAreSubmitted) {
  const MiningInfo job = job_with(9, 0xaa, 0x1203);
  FakeProver::instance().script(job.jobHex(), {{1, 50}, {2, 60}, {3, 70}, {4, 80}});
  FakeProver::instance().verify_result(2, 1);  // below the target on the CPU
  FakeProver::instance().fail_proof(3);        // writes nothing
  ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
  ASSERT_TRUE(worker.start_worker(recorder()));
  worker.update_job(job);
  ASSERT_TRUE(eventually([] { return FakeProver::instance().proved().size() == 4; }));
  ASSERT_TRUE(eventually([&] { return submissions().size() == 2; }));
  const auto sent = submissions();
  EXPECT_EQ(sent[0].nonce, 1u);
  EXPECT_EQ(sent[0].proof, FakeProver::proof_text(1));
  EXPECT_EQ(sent[0].target, 50u);
  EXPECT_EQ(sent[0].job_id, 9u);
  // Nonce 4 follows a failed proof: the buffer must not still hold nonce 2's text.
  EXPECT_EQ(sent[1].nonce, 4u);
  EXPECT_EQ(sent[1].proof, FakeProver::proof_text(4));
  EXPECT_TRUE(has_line(kSetKindErrorLog, "verify fail, nonce: 2 target: 60, result: 1 epoch: 3(18)"));
  EXPECT_TRUE(has_line(kSetKindErrorLog, "prove fail, nonce: 3"));
  EXPECT_EQ(worker.worker_hash_count(), 4u);
}

TEST_F(ProveWorkerTest, AHandOverRestartsTheLoopOnTheNewJob) {
  const MiningInfo first = job_with(1, 0x01);
  const MiningInfo second = job_with(2, 0x02);
  FakeProver::instance().script(first.jobHex(), {{10, 100}});
  FakeProver::instance().script(second.jobHex(), {{20, 200}, {21, 210}});
  ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
  ASSERT_TRUE(worker.start_worker(recorder()));
  worker.update_job(first);
  ASSERT_TRUE(eventually([&] { return submissions().size() == 1; }));
  worker.update_job(second);
  ASSERT_TRUE(eventually([&] { return submissions().size() == 3; }));
  const auto sent = submissions();
  EXPECT_EQ(sent[0].job_id, 1u);
  EXPECT_EQ(sent[1].job_id, 2u);
  EXPECT_EQ(sent[1].nonce, 20u);
  EXPECT_EQ(sent[2].job_id, 2u);
  EXPECT_EQ(FakeProver::instance().runs(), (std::vector<std::string>{first.jobHex(), second.jobHex()}));
  // The verifier made its contexts only for the payload of the running loop.
  EXPECT_EQ(FakeProver::instance().foreign_uploads(), 0);
}

TEST_F(ProveWorkerTest, NoJobAndUndecodablePayloadsLeaveTheProverWaiting) {
  ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
  ASSERT_TRUE(worker.start_worker(recorder()));
  // A height of 0 means no job: said once, not once per pass of the waiting loop.
  worker.update_job(job_with(3, 0x33, 0));
  const MiningInfo bad = job_with(4, 0x44);
  FakeProver::instance().undecodable(bad.jobHex());
  const std::string no_job = "job with height 0 is no job, waiting for the next, jobId: 3";
  ASSERT_TRUE(eventually([&] { return has_line(kSetKindNoticeLog, no_job); }));
  // Some passes of the waiting loop (one every 20 ms).
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(FakeProver::instance().uploads().empty());
  const std::vector<std::string> notices = lines_of_kind(kSetKindNoticeLog);
  EXPECT_EQ(std::count(notices.begin(), notices.end(), no_job), 1);
  worker.update_job(bad);
  const std::string failed = "create prove context fail, jobId: 4: the payload does not decode";
  ASSERT_TRUE(eventually([&] { return has_line(kSetKindErrorLog, failed); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // One attempt, not one per pass: the thread waits for the next job.
  EXPECT_EQ(FakeProver::instance().uploads(), std::vector<std::string>{bad.jobHex()});
  EXPECT_TRUE(FakeProver::instance().runs().empty());
  const MiningInfo good = job_with(5, 0x55);
  FakeProver::instance().script(good.jobHex(), {{7, 70}});
  worker.update_job(good);
  ASSERT_TRUE(eventually([&] { return submissions().size() == 1; }));
  EXPECT_EQ(submissions()[0].job_id, 5u);
}

// A job whose context keeps failing is tried every few milliseconds here, but its error line
// comes at once and then at most once per repeat interval.
TEST_F(ProveWorkerTest, AContextThatKeepsFailingIsLoggedAtMostOncePerRepeat) {
  constexpr int64_t kRepeatMs = 300;
  const MiningInfo bad = job_with(4, 0x44);
  FakeProver::instance().undecodable(bad.jobHex());
  const std::string line = "create prove context fail, jobId: 4: the payload does not decode";
  ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
  worker.set_context_retry_ms(5, kRepeatMs);
  ASSERT_TRUE(worker.start_worker(recorder()));
  const auto handed_over = std::chrono::steady_clock::now();
  worker.update_job(bad);
  ASSERT_TRUE(eventually([&] { return lines_of_kind(kSetKindErrorLog).size() >= 3; }));
  // The lines first, then the time: every line read was logged within the time measured.
  const auto errors = lines_of_kind(kSetKindErrorLog);
  const auto tries = FakeProver::instance().uploads().size();
  const auto elapsed_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - handed_over).count();
  EXPECT_EQ(static_cast<size_t>(std::count(errors.begin(), errors.end(), line)), errors.size()) << errors[0];
  // The first line at once, then one per repeat at most (a millisecond of rounding per line).
  EXPECT_LE(static_cast<int64_t>(errors.size()), 1 + (elapsed_ms + 3) / kRepeatMs) << elapsed_ms << " ms";
  EXPECT_GE(tries, 3 * errors.size()) << "tries: " << tries;
  EXPECT_TRUE(FakeProver::instance().runs().empty());
}

// With a repeat far longer than the test, each failing job still logs its first failure at
// once, and a good job after them is mined.
TEST_F(ProveWorkerTest, EachFailingJobIsLoggedAtOnceAndAGoodJobAfterThemIsMined) {
  const MiningInfo first = job_with(4, 0x44);
  const MiningInfo second = job_with(5, 0x55);
  const MiningInfo good = job_with(6, 0x66);
  FakeProver::instance().undecodable(first.jobHex());
  FakeProver::instance().undecodable(second.jobHex());
  FakeProver::instance().script(good.jobHex(), {{7, 70}});
  ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
  worker.set_context_retry_ms(5, kRepeatContextErrorMs);
  ASSERT_TRUE(worker.start_worker(recorder()));
  const auto tries_of = [](const MiningInfo& job) {
    const auto uploads = FakeProver::instance().uploads();
    return std::count(uploads.begin(), uploads.end(), job.jobHex());
  };
  worker.update_job(first);
  ASSERT_TRUE(eventually([&] { return tries_of(first) >= 5; }));
  EXPECT_EQ(lines_of_kind(kSetKindErrorLog),
            std::vector<std::string>{"create prove context fail, jobId: 4: the payload does not decode"});
  // Within the first job's repeat window: the second job's line must not wait for it.
  worker.update_job(second);
  ASSERT_TRUE(eventually([&] { return lines_of_kind(kSetKindErrorLog).size() == 2; }));
  EXPECT_EQ(lines_of_kind(kSetKindErrorLog).back(), "create prove context fail, jobId: 5: the payload does not decode");
  worker.update_job(good);
  ASSERT_TRUE(eventually([&] { return submissions().size() == 1; }));
  EXPECT_EQ(submissions()[0].job_id, 6u);
  EXPECT_EQ(submissions()[0].nonce, 7u);
  EXPECT_EQ(FakeProver::instance().runs(), std::vector<std::string>{good.jobHex()});
  EXPECT_EQ(lines_of_kind(kSetKindErrorLog).size(), 2u);
}

// A hand-over while the verifier is behind: the new job's loop starts while the old job's proof
// is still held (it does not wait for the old job's queue), and the old job's queued nonces
// are dropped before their proofs.
TEST_F(ProveWorkerTest, AHandOverStartsTheNewJobAtOnceAndDropsTheOldJobsQueuedNonces) {
  const MiningInfo first = job_with(1, 0x01);
  const MiningInfo second = job_with(2, 0x02);
  FakeProver::instance().script(first.jobHex(), {{1, 10}, {2, 20}, {3, 30}, {4, 40}});
  ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
  // Nonce 1 is being proved, 2 to 4 wait in the channel when the job changes.
  ASSERT_TRUE(start_behind(worker, first, 4));
  worker.update_job(second);
  ASSERT_TRUE(eventually([&] { return FakeProver::instance().runs().size() == 2; }));
  EXPECT_EQ(FakeProver::instance().runs().back(), second.jobHex());
  EXPECT_EQ(FakeProver::instance().held_proofs(), 1);  // the old proof is still under way
  FakeProver::instance().release_proofs();
  for (int nonce = 1; nonce <= 4; ++nonce) {
    const std::string notice = "solution of a replaced job dropped, nonce: " + std::to_string(nonce);
    EXPECT_TRUE(eventually([&] { return has_line(kSetKindNoticeLog, notice); })) << notice;
  }
  // Only the proof under way when the job changed was made; nothing went out.
  EXPECT_EQ(FakeProver::instance().proved(), std::vector<uint64_t>{1});
  EXPECT_TRUE(submissions().empty());
}

// A pool raising the share target sends the same payload under a new id and a higher target.
// The queued nonces below it are dropped before their proofs, the one under proof when the job
// changed is dropped before its submission, and those that reach it go out under the new id.
TEST_F(ProveWorkerTest, ARaisedTargetOnTheSamePayloadDropsTheNoncesBelowIt) {
  const MiningInfo first = job_with(1, 0x01, 0x201, 10);
  const MiningInfo raised = job_with(2, 0x01, 0x201, 40);
  ASSERT_EQ(first.jobHex(), raised.jobHex());
  FakeProver::instance().script(first.jobHex(), {{1, 10}, {2, 20}, {3, 50}, {4, 40}, {5, 39}});
  ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
  ASSERT_TRUE(start_behind(worker, first, 5));
  worker.update_job(raised);
  ASSERT_TRUE(eventually([&] { return FakeProver::instance().runs().size() == 2; }));
  FakeProver::instance().release_proofs();
  const std::string below = "solution below the job's target dropped, nonce: ";
  const auto drops = [&] {
    const auto notices = lines_of_kind(kSetKindNoticeLog);
    return std::count_if(notices.begin(), notices.end(),
                         [&](const std::string& line) { return line.rfind(below, 0) == 0; });
  };
  // Every record either dropped or sent.
  ASSERT_TRUE(eventually([&] { return drops() + static_cast<long>(submissions().size()) == 5; }));
  const std::pair<int, int> dropped[] = {{1, 10}, {2, 20}, {5, 39}};
  for (const auto& [nonce, target] : dropped) {
    const std::string notice =
        below + std::to_string(nonce) + " target: " + std::to_string(target) + ", job target: 40";
    EXPECT_TRUE(has_line(kSetKindNoticeLog, notice)) << notice;
  }
  const auto sent = submissions();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].nonce, 3u);
  EXPECT_EQ(sent[0].target, 50u);
  EXPECT_EQ(sent[1].nonce, 4u);
  EXPECT_EQ(sent[1].target, 40u);
  for (const Submission& s : sent) EXPECT_EQ(s.job_id, 2u) << s.nonce;
  // Nonce 1 was under proof when the job changed; 2 and 5 cost no proof.
  EXPECT_EQ(FakeProver::instance().proved(), (std::vector<uint64_t>{1, 3, 4}));
}

// The same payload under a new id and a lower target keeps the backlog: every queued nonce, and
// the one under proof at the change, goes out under the new id, as do the new loop's nonces.
TEST_F(ProveWorkerTest, ALowerTargetOnTheSamePayloadKeepsTheBacklogUnderTheNewId) {
  const MiningInfo first = job_with(1, 0x01, 0x201, 40);
  const MiningInfo lowered = job_with(2, 0x01, 0x201, 10);
  FakeProver::instance().script(first.jobHex(), {{1, 40}, {2, 50}, {3, 60}});
  ProveWorker worker(PoolLibraryDouble::library(), FakeProver::calls());
  ASSERT_TRUE(start_behind(worker, first, 3));
  // What the new loop finds: nonce 4 reaches only the lowered target.
  FakeProver::instance().script(lowered.jobHex(), {{4, 15}});
  worker.update_job(lowered);
  ASSERT_TRUE(eventually([&] { return FakeProver::instance().runs().size() == 2; }));
  FakeProver::instance().release_proofs();
  ASSERT_TRUE(eventually([&] { return submissions().size() == 4; }));
  const auto sent = submissions();
  ASSERT_EQ(sent.size(), 4u);
  const uint64_t targets[] = {40, 50, 60, 15};
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].nonce, i + 1);
    EXPECT_EQ(sent[i].target, targets[i]);
    EXPECT_EQ(sent[i].job_id, 2u) << sent[i].nonce;
  }
  EXPECT_EQ(FakeProver::instance().proved(), (std::vector<uint64_t>{1, 2, 3, 4}));
}

TEST_F(ProveWorkerTest, DestructionEndsWithAFullChannelAndAProverThreadWaitingForRoom) {
  const MiningInfo job = job_with(6, 0x66);
  std::vector<testing::Solution> many;
  for (uint64_t nonce = 1; nonce <= kWaitVerifyBound + 100; ++nonce) many.push_back({nonce, nonce});
  FakeProver::instance().script(job.jobHex(), many);
  FakeProver::instance().hold_proofs();
  auto worker = std::make_unique<ProveWorker>(PoolLibraryDouble::library(), FakeProver::calls());
  ASSERT_TRUE(worker->start_worker(recorder()));
  worker->update_job(job);
  // The verifier holds nonce 1; the channel is over its bound and the loop's thread waits in
  // on_solution for room.
  ASSERT_TRUE(eventually([&] { return worker->queued() == kWaitVerifyBound + 1; }));
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    FakeProver::instance().release_proofs();  // the proof under way ends, as a real one does
  });
  within_a_minute("destroying the worker", [&worker] { worker.reset(); });
  release.join();
}

// A thread that cannot be started: start_worker answers false with the reason and ends what it
// did start, also when the prover thread is blocked on a full channel that no verifier empties.
TEST_F(ProveWorkerTest, AThreadThatCannotStartEndsTheStartAndTheWorkerInBoundedTime) {
  const MiningInfo job = job_with(7, 0x77);
  std::vector<testing::Solution> many;
  for (uint64_t nonce = 1; nonce <= kWaitVerifyBound + 100; ++nonce) many.push_back({nonce, nonce});
  struct Case {
    int failing_start;  // 1: the prover thread, 2: the verifier thread
    std::string error;
  };
  for (const Case& c : {Case{1, "start prover thread fail: "}, Case{2, "start verifier thread fail: "}}) {
    SetUp();
    FakeProver::instance().script(job.jobHex(), many);
    auto worker = std::make_unique<ProveWorker>(PoolLibraryDouble::library(), FakeProver::calls());
    worker->update_job(job);  // the prover thread takes it at once
    int starts = 0;
    worker->set_thread_starter([&starts, &c, w = worker.get()](std::function<void()> body) {
      if (++starts == c.failing_start) {
        // The prover thread, when it runs, has filled the channel and waits for room.
        if (starts == 2) {
          EXPECT_TRUE(eventually([w] { return w->queued() >= kWaitVerifyBound; }));
        }
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      return std::thread(std::move(body));
    });
    auto started = std::make_shared<std::atomic<bool>>(true);
    within_a_minute("a failed start",
                    [&worker, started, submit = recorder()] { started->store(worker->start_worker(submit)); });
    EXPECT_FALSE(started->load()) << c.failing_start;
    const auto errors = lines_of_kind(kSetKindErrorLog);
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const auto& line) {
      return line.rfind(c.error, 0) == 0;
    })) << c.error;
    within_a_minute("destroying the worker", [&worker] { worker.reset(); });
  }
}

TEST(BoundedChannel, ClosingWakesEveryWaiterForGood) {
  BoundedChannel<int> channel(1);
  std::atomic<int> returned{0};
  std::vector<std::thread> senders;
  std::vector<int> results(3, -1);
  // One sender waits for room, the others for their turn.
  for (int i = 0; i < 3; ++i)
    senders.emplace_back([&, i] {
      results[static_cast<size_t>(i)] = channel.push(i + 10) ? 1 : 0;
      returned.fetch_add(1);
    });
  ASSERT_TRUE(eventually([&] { return channel.size() == 2 && returned.load() == 1; }));
  channel.close();
  for (auto& sender : senders) sender.join();
  EXPECT_EQ(std::count(results.begin(), results.end(), 1), 1);  // only the first fitted
  EXPECT_FALSE(channel.push(7));
  EXPECT_EQ(channel.pop(), 0);  // an empty Item, although entries are left
  BoundedChannel<std::unique_ptr<int>> waiting(4);
  std::thread receiver([&] { EXPECT_EQ(waiting.pop(), nullptr); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  waiting.close();
  receiver.join();
}

TEST(BoundedChannel, SendersStallOnceTheBoundIsExceeded) {
  BoundedChannel<int> channel(kWaitVerifyBound);
  std::atomic<int> sent{0};
  std::thread sender([&] {
    for (int i = 0; i < 1026; ++i) {
      channel.push(i);
      sent.fetch_add(1);
    }
  });
  // 1024 sends return; the 1025th is queued and waits for room; the 1026th waits its turn.
  ASSERT_TRUE(eventually([&] { return channel.size() == 1025; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(sent.load(), 1024);
  EXPECT_EQ(channel.size(), 1025u);
  EXPECT_EQ(channel.pop(), 0);
  ASSERT_TRUE(eventually([&] { return sent.load() == 1025 && channel.size() == 1025; }));
  for (int i = 1; i <= 1025; ++i) EXPECT_EQ(channel.pop(), i);
  sender.join();
  EXPECT_EQ(sent.load(), 1026);
  EXPECT_EQ(channel.size(), 0u);
}

TEST(BoundedChannel, ManySendersLoseNothing) {
  BoundedChannel<int> channel(4);
  constexpr int kSenders = 6;
  constexpr int kEach = 500;
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s)
    senders.emplace_back([&, s] {
      for (int i = 0; i < kEach; ++i) channel.push(s * kEach + i);
    });
  std::vector<int> seen(kSenders * kEach, 0);
  for (int i = 0; i < kSenders * kEach; ++i) ++seen[static_cast<size_t>(channel.pop())];
  for (auto& sender : senders) sender.join();
  for (int count : seen) EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace zuro::host
