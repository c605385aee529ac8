// Job delivery through the callback registered with Set kind 1, read back field by field.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "payload_maker/payload_derivation.h"
#include "pool_library.h"
#include "pool_test_support.h"

namespace zuro::pool_test {
namespace {

// The messages the test callback received.
struct Received {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::vector<uint8_t>> messages;
};

Received& received() {
  static Received state;
  return state;
}

void record_message(const void* message, uint32_t length) {
  auto& state = received();
  {
    std::lock_guard lock(state.mutex);
    const auto* bytes = static_cast<const uint8_t*>(message);
    state.messages.emplace_back(bytes, bytes + length);
  }
  state.arrived.notify_all();
}

// Waits (generously: the machine may be busy) for count messages; the messages so far.
std::vector<std::vector<uint8_t>> wait_for_messages(size_t count) {
  auto& state = received();
  std::unique_lock lock(state.mutex);
  state.arrived.wait_for(lock, std::chrono::seconds(60), [&] { return state.messages.size() >= count; });
  return state.messages;
}

struct JobFields {
  int32_t height;
  int32_t job_id;
  int32_t extra1;
  uint64_t job_tag;
  std::vector<uint8_t> payload;
  int32_t extra2;
  uint64_t target;
};

// The message as the miner reads it: packed little-endian, 36 bytes plus the payload.
JobFields read_message(const std::vector<uint8_t>& m) {
  JobFields fields{};
  EXPECT_GE(m.size(), 36u);
  if (m.size() < 36) return fields;
  fields.height = static_cast<int32_t>(read_le(&m[0], 4));
  fields.job_id = static_cast<int32_t>(read_le(&m[4], 4));
  fields.extra1 = static_cast<int32_t>(read_le(&m[8], 4));
  fields.job_tag = read_le(&m[12], 8);
  const uint64_t length = read_le(&m[20], 4);
  EXPECT_EQ(m.size(), 36 + length);
  if (m.size() != 36 + length) return fields;
  fields.payload.assign(m.begin() + 24, m.begin() + 24 + static_cast<long>(length));
  fields.extra2 = static_cast<int32_t>(read_le(&m[24 + length], 4));
  fields.target = read_le(&m[28 + length], 8);
  return fields;
}

std::vector<uint8_t> bytes_of_hex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

class PoolJobDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    std::lock_guard lock(received().mutex);
    received().messages.clear();
  }
};

// Subscribes the test callback for the scope; declared after the configuration, so that
// the delivery has ended before the configuration goes.
class Subscription {
 public:
  explicit Subscription(PoolJobCallback callback = &record_message) {
    Set(1, reinterpret_cast<const void*>(callback), 1);
  }
  ~Subscription() { Set(1, nullptr, 1); }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
};

TEST_F(PoolJobDelivery, TheDemoJobIsAValidEpochOneJobWithALowTarget) {
  ScratchFolder folder;
  ScopedConfig config(folder, "");
  Subscription subscription;
  const auto messages = wait_for_messages(1);
  ASSERT_EQ(messages.size(), 1u);
  const JobFields job = read_message(messages[0]);
  // The payload the demo's comment says it was made from.
  const std::string expected_payload =
      payload_maker::payload_hex(1, payload_maker::field_element_from_seed("zuro stand-in pool demo block"), 8191,
                                 payload_maker::address_from_seed("zuro stand-in pool demo address"));
  EXPECT_EQ(job.payload, bytes_of_hex(expected_payload));
  EXPECT_EQ(job.height & 0xff, 1);
  EXPECT_EQ(job.job_id, 1);
  EXPECT_EQ(job.target, 500u);
  EXPECT_EQ(job.extra1, 0);
  EXPECT_EQ(job.extra2, 0);
  const std::string record = read_text_file(config.record_path());
  EXPECT_NE(record.find("job subscription, flag 1"), std::string::npos);
  EXPECT_NE(record.find("job delivered: id 1, height 1, target 500, tag 1, payload 72 bytes (demo job)"),
            std::string::npos);
}

TEST_F(PoolJobDelivery, JobFileFieldsArriveInTheirPlaces) {
  ScratchFolder folder;
  const std::string jobs = folder.file("jobs.txt");
  const std::string payload = payload_hex(0x12345678);
  write_text_file(jobs,
                  "# jobId target payload [height [jobTag]]\n"
                  "\n"
                  "-1 18446744073709551615 " +
                      payload + " 258 81985529216486895\n");
  ScopedConfig config(folder, "pool.jobFile=" + jobs + "\n");
  Subscription subscription;
  const auto messages = wait_for_messages(1);
  ASSERT_EQ(messages.size(), 1u);
  // Known bytes: height 258, id -1, extra1 0, tag 0x0123456789abcdef, length 72, payload,
  // extra2 0, target all ones.
  std::vector<uint8_t> expected = {0x02, 0x01, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00,
                                   0xef, 0xcd, 0xab, 0x89, 0x67, 0x45, 0x23, 0x01, 0x48, 0x00, 0x00, 0x00};
  const std::vector<uint8_t> payload_bytes = bytes_of_hex(payload);
  expected.insert(expected.end(), payload_bytes.begin(), payload_bytes.end());
  const std::vector<uint8_t> tail = {0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(messages[0], expected);
}

// The miner logs bits 0-7 of the height as the epoch and takes height 0 for no job: the
// default keeps the epoch's low byte there and is never 0.
TEST_F(PoolJobDelivery, TheDefaultHeightCarriesTheEpochAndIsNeverZero) {
  ScratchFolder folder;
  const std::string jobs = folder.file("jobs.txt");
  struct Case {
    uint32_t epoch;
    int32_t height;
  };
  const Case cases[] = {{7, 7}, {0, 0x100}, {256, 256}, {512, 512}, {0x1ff, 0x1ff}, {0xffffffff, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "epoch " << c.epoch);
    write_text_file(jobs, "3 500 " + payload_hex(c.epoch) + "\n");
    ScopedConfig config(folder, "pool.jobFile=" + jobs + "\n");
    {
      std::lock_guard lock(received().mutex);
      received().messages.clear();
    }
    {
      Subscription subscription;
      ASSERT_EQ(wait_for_messages(1).size(), 1u);
    }
    const JobFields job = read_message(wait_for_messages(1)[0]);
    EXPECT_EQ(job.height, c.height);
    EXPECT_EQ(job.height & 0xff, static_cast<int32_t>(c.epoch & 0xff));
  }
}

TEST_F(PoolJobDelivery, AnIntervalCyclesThroughTheJobFile) {
  ScratchFolder folder;
  const std::string jobs = folder.file("jobs.txt");
  write_text_file(jobs, "11 500 " + payload_hex(7) + "\n12 600 " + payload_hex(8) + "\n");
  ScopedConfig config(folder, "pool.jobFile=" + jobs + "\npool.jobIntervalSeconds=1\n");
  Subscription subscription;
  const auto messages = wait_for_messages(3);
  ASSERT_GE(messages.size(), 3u);
  const int32_t expected_ids[] = {11, 12, 11};
  const uint64_t expected_targets[] = {500, 600, 500};
  const int32_t expected_heights[] = {7, 8, 7};  // the payload's epoch
  for (size_t i = 0; i < 3; ++i) {
    const JobFields job = read_message(messages[i]);
    EXPECT_EQ(job.job_id, expected_ids[i]) << i;
    EXPECT_EQ(job.target, expected_targets[i]) << i;
    EXPECT_EQ(job.height, expected_heights[i]) << i;
    EXPECT_EQ(job.job_tag, static_cast<uint64_t>(expected_ids[i])) << i;
  }
}

// The job file as the callback leaves it after each delivery, and the job each delivery
// must carry. Editing from inside the callback places every edit between two deliveries.
struct JobFileEdit {
  int32_t expected_id;
  std::optional<std::string> text_after;  // nothing: left as it is
};

struct EditPlan {
  std::string path;
  std::vector<JobFileEdit> steps;
};

EditPlan& edit_plan() {
  static EditPlan plan;
  return plan;
}

void record_and_edit(const void* message, uint32_t length) {
  size_t delivered = 0;
  {
    std::lock_guard lock(received().mutex);
    delivered = received().messages.size();
  }
  const auto& steps = edit_plan().steps;
  if (delivered < steps.size() && steps[delivered].text_after) {
    // Written aside and renamed, as an editor would, so the file is never half written.
    const std::string aside = edit_plan().path + ".new";
    write_text_file(aside, *steps[delivered].text_after);
    std::filesystem::rename(aside, edit_plan().path);
  }
  record_message(message, length);
}

TEST_F(PoolJobDelivery, TheJobFileIsReadAgainBeforeEachDelivery) {
  ScratchFolder folder;
  const std::string jobs = folder.file("jobs.txt");
  write_text_file(jobs, "21 500 " + payload_hex(7) + "\n");
  const std::string second = "22 600 " + payload_hex(8) + "\n23 700 " + payload_hex(9) + "\n";
  const std::string third = "24 800 " + payload_hex(10) + "\n";
  edit_plan().path = jobs;
  edit_plan().steps = {
      {21, second},
      {23, "not a job\n"},  // the index moves on within the new list
      {22, third},          // the broken file keeps the previous list
      {24, std::nullopt},   // the index wraps to the shorter list's start
  };
  ScopedConfig config(folder, "pool.jobFile=" + jobs + "\npool.jobIntervalSeconds=1\n");
  {
    Subscription subscription(&record_and_edit);
    wait_for_messages(edit_plan().steps.size());
  }
  const auto messages = wait_for_messages(0);
  ASSERT_GE(messages.size(), edit_plan().steps.size());
  for (size_t i = 0; i < edit_plan().steps.size(); ++i) {
    EXPECT_EQ(read_message(messages[i]).job_id, edit_plan().steps[i].expected_id) << "delivery " << i + 1;
  }
  const std::string record = read_text_file(config.record_path());
  EXPECT_NE(record.find("ERROR job file not read again, the previous jobs stay: " + jobs + ":1: expected"),
            std::string::npos)
      << record;
  EXPECT_EQ(record.find("no jobs to deliver"), std::string::npos) << record;
}

TEST_F(PoolJobDelivery, AnIntervalGivesTheDemoJobNewIdsAndTags) {
  ScratchFolder folder;
  ScopedConfig config(folder, "pool.jobIntervalSeconds=1\n");
  Subscription subscription;
  const auto messages = wait_for_messages(2);
  ASSERT_GE(messages.size(), 2u);
  const JobFields first = read_message(messages[0]);
  const JobFields second = read_message(messages[1]);
  EXPECT_EQ(first.job_id, 1);
  EXPECT_EQ(second.job_id, 2);
  // A new tag makes the miner restart on the same payload.
  EXPECT_NE(first.job_tag, second.job_tag);
  EXPECT_EQ(first.payload, second.payload);
}

TEST_F(PoolJobDelivery, ABrokenJobFileDeliversNothingAndSaysWhy) {
  ScratchFolder folder;
  const std::string jobs = folder.file("jobs.txt");
  const std::string good = "1 1 " + payload_hex(1) + "\n";
  enum class Kind { text, missing, directory, pipe };
  struct Case {
    Kind kind;
    std::string text;
    std::string reason;
  };
  const Case cases[] = {
      {Kind::text, "5 500 0g\n", "jobs.txt:1: expected"},
      {Kind::text, "5 500 abc\n", "jobs.txt:1: expected"},
      {Kind::text, "5 x 00\n", "jobs.txt:1: expected"},
      {Kind::text, good + "5 500\n", "jobs.txt:2: expected"},
      {Kind::text, "5 500 00 1 2 3\n", "jobs.txt:1: expected"},
      {Kind::text, "5 500 00 h\n", "height and jobTag must be numbers"},
      {Kind::text, "# only a comment\n", "no job in job file"},
      // Jobs the miner can never work on.
      {Kind::text, good + "0 500 " + payload_hex(1) + "\n", "jobs.txt:2: jobId must not be 0"},
      {Kind::text, "5 0 " + payload_hex(1) + "\n", "jobs.txt:1: target must not be 0"},
      {Kind::text, "5 500 " + payload_hex(1, 8191, 73) + "\n", "jobs.txt:1: payloadHex has 73 bytes, not 72"},
      {Kind::text, "5 500 " + payload_hex(1, 8191, 71) + "\n", "jobs.txt:1: payloadHex has 71 bytes, not 72"},
      {Kind::text, "5 500 00\n", "jobs.txt:1: payloadHex has 1 bytes, not 72"},
      {Kind::text, "5 500 " + payload_hex(1, 8192) + "\n", "jobs.txt:1: payloadHex has degree 8192, above 8191"},
      {Kind::text, "5 500 " + payload_hex(1, 0xffffffff) + "\n",
       "jobs.txt:1: payloadHex has degree 4294967295, above 8191"},
      {Kind::text, "5 500 " + payload_hex(1) + " 0\n", "jobs.txt:1: height must not be 0"},
      // Only a regular file is read: a named pipe would hold the delivery for ever.
      {Kind::missing, "", "cannot read job file " + jobs + ": No such file or directory"},
      {Kind::directory, "", "cannot read job file " + jobs + ": not a regular file but a directory"},
      {Kind::pipe, "", "cannot read job file " + jobs + ": not a regular file but a named pipe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    std::filesystem::remove_all(jobs);
    if (c.kind == Kind::text) write_text_file(jobs, c.text);
    if (c.kind == Kind::directory) std::filesystem::create_directory(jobs);
    if (c.kind == Kind::pipe) {
      ASSERT_EQ(::mkfifo(jobs.c_str(), 0600), 0);
    }
    ScopedConfig config(folder, "pool.jobFile=" + jobs + "\n");
    std::filesystem::remove(config.record_path());
    Set(1, reinterpret_cast<const void*>(&record_message), 1);
    Set(1, nullptr, 1);  // waits for the delivery thread to end
    const std::string record = read_text_file(config.record_path());
    EXPECT_NE(record.find("ERROR no jobs to deliver: "), std::string::npos) << record;
    EXPECT_NE(record.find(c.reason), std::string::npos) << record;
  }
  EXPECT_TRUE(wait_for_messages(0).empty());
}

// An interval that is not a number of seconds from 0 to a year is refused with an ERROR line
// and only the first job is delivered; a sleep of any 64-bit count would overflow the clock
// and deliver jobs in a tight loop.
TEST_F(PoolJobDelivery, AnIntervalOutOfRangeDeliversTheFirstJobOnly) {
  ScratchFolder folder;
  const char* const refused[] = {"9300000000", "9223372036854775807", "99999999999999999999", "31536001", "-1", "1.5",
                                 "soon"};
  for (const char* interval : refused) {
    SCOPED_TRACE(interval);
    ScopedConfig config(folder, std::string("pool.jobIntervalSeconds=") + interval + "\n");
    std::filesystem::remove(config.record_path());
    {
      std::lock_guard lock(received().mutex);
      received().messages.clear();
    }
    {
      Subscription subscription;
      ASSERT_EQ(wait_for_messages(1).size(), 1u);
      // A flood would bring more within moments; the subscription then ends it.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(wait_for_messages(0).size(), 1u);
    const std::string record = read_text_file(config.record_path());
    EXPECT_NE(record.find(std::string("ERROR pool.jobIntervalSeconds \"") + interval +
                          "\" is not a number of seconds from 0 to 31536000: only the first job is delivered"),
              std::string::npos)
        << record;
  }
  // The longest interval taken waits, and the end of the subscription ends the wait.
  ScopedConfig config(folder, "pool.jobIntervalSeconds=31536000\n");
  std::filesystem::remove(config.record_path());
  {
    Subscription subscription;
    wait_for_messages(1);
  }
  EXPECT_EQ(read_text_file(config.record_path()).find("ERROR"), std::string::npos);
}

}  // namespace
}  // namespace zuro::pool_test
