#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/job/job_message.h"
#include "host/job/mining_info.h"
#include "host/job_message_builder.h"
#include "host/text/hex.h"

namespace zuro::host {
namespace {

using testing::job_message;
using testing::JobFields;

// Every field distinct and with high bits set, written out by hand, two bytes of trailing
// junk at the end.
const char kHandBuiltMessage[] =
    "07230100"          // height 0x00012307
    "ffffffff"          // jobId -1
    "44332211"          // extra1 0x11223344
    "0807060504030201"  // jobTag 0x0102030405060708
    "03000000"          // payload length 3
    "abcdef"            // payload
    "feffffff"          // extra2 -2
    "0100000000000080"  // target 0x8000000000000001
    "9999";

std::unique_ptr<MiningInfo> parse_bytes(const std::vector<uint8_t>& bytes) {
  MessageReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return parse_job(reader);
}

TEST(JobMessage, FieldsAreReadAtTheirOffsets) {
  const std::vector<uint8_t> bytes = hex_decode(kHandBuiltMessage);
  ASSERT_EQ(bytes.size(), 41u);
  const auto job = parse_bytes(bytes);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->height(), 0x00012307);
  EXPECT_EQ(job->jobId(), -1);
  EXPECT_EQ(job->extra1(), 0x11223344);
  EXPECT_EQ(job->jobTag(), 0x0102030405060708u);
  EXPECT_EQ(job->jobHex(), "abcdef");
  EXPECT_EQ(job->extra2(), -2);
  EXPECT_EQ(job->target(), 0x8000000000000001u);
}

// Packed members are misaligned: compared by value, never bound to a reference.
template <typename T>
T copy_of(T value) {
  return value;
}

TEST(JobMessage, PackedLayoutMatchesTheWireBytes) {
  const std::vector<uint8_t> bytes = hex_decode(kHandBuiltMessage);
  JobMessage head;
  std::memcpy(&head, bytes.data(), sizeof head);
  EXPECT_EQ(copy_of(head.height), 0x00012307);
  EXPECT_EQ(copy_of(head.jobId), -1);
  EXPECT_EQ(copy_of(head.extra1), 0x11223344);
  EXPECT_EQ(copy_of(head.jobTag), 0x0102030405060708u);
  EXPECT_EQ(copy_of(head.payload_length), 3u);
  JobMessageTail tail;
  std::memcpy(&tail, bytes.data() + sizeof head + head.payload_length, sizeof tail);
  EXPECT_EQ(copy_of(tail.extra2), -2);
  EXPECT_EQ(copy_of(tail.target), 0x8000000000000001u);
  EXPECT_EQ(kJobMessageFixedBytes, 36u);
}

TEST(JobMessage, AMessageCutAnywhereBeforeTheEndOfTheTargetIsRefused) {
  const std::vector<uint8_t> full = job_message(JobFields{});
  ASSERT_EQ(full.size(), 39u);
  for (size_t length = 0; length <= full.size(); ++length) {
    // An exact-size copy: a read past the end would be a sanitizer error.
    const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(parse_bytes(cut) != nullptr, length == full.size()) << length;
  }
}

TEST(JobMessage, ALengthFieldBeyondTheReceivedBytesIsRefusedWithoutReadingPastThem) {
  for (const int64_t announced : {4, 40, 1000, 0x100000}) {
    EXPECT_EQ(parse_bytes(job_message(JobFields{}, announced)), nullptr) << announced;
  }
}

TEST(JobMessage, PayloadLengthLimitIsOneMebibyte) {
  JobFields fields;
  fields.payload.assign(0x100000, 0x5a);
  const auto largest = parse_bytes(job_message(fields));
  ASSERT_NE(largest, nullptr);
  EXPECT_EQ(largest->jobHex().size(), 2u * 0x100000);
  EXPECT_EQ(largest->target(), fields.target);

  fields.payload.push_back(0x5a);
  EXPECT_EQ(parse_bytes(job_message(fields)), nullptr);
  // Above the limit the length alone refuses the message, whatever follows.
  EXPECT_EQ(parse_bytes(job_message(JobFields{}, 0xffffffff)), nullptr);
}

TEST(JobMessage, ZeroJobIdZeroTargetAndEmptyPayloadAreInvalid) {
  JobFields no_id;
  no_id.jobId = 0;
  JobFields no_target;
  no_target.target = 0;
  JobFields no_payload;
  no_payload.payload.clear();
  for (const JobFields& fields : {no_id, no_target, no_payload}) EXPECT_EQ(parse_bytes(job_message(fields)), nullptr);
}

TEST(JobMessage, BytesAfterTheTargetAreIgnored) {
  std::vector<uint8_t> bytes = job_message(JobFields{});
  bytes.insert(bytes.end(), 100, 0xee);
  const auto job = parse_bytes(bytes);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->target(), 0x8000000000000001u);
}

TEST(JobMessage, ASeventyTwoBytePayloadGives144LowercaseCharacters) {
  JobFields fields;
  fields.payload.resize(72);
  for (size_t i = 0; i < 72; ++i) fields.payload[i] = static_cast<uint8_t>(0xff - 3 * i);
  const auto job = parse_bytes(job_message(fields));
  ASSERT_NE(job, nullptr);
  ASSERT_EQ(job->jobHex().size(), 144u);
  EXPECT_EQ(job->jobHex().substr(0, 8), "fffcf9f6");
  EXPECT_EQ(job->jobHex().find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(JobMessage, ANullPointerIsAnEmptyMessage) {
  MessageReader reader(nullptr, 100);
  EXPECT_EQ(reader.size(), 0u);
  EXPECT_EQ(parse_job(reader), nullptr);
}

TEST(MessageReader, ReadsAdvanceThePositionAndAFailedReadLeavesIt) {
  const uint8_t bytes[] = {1, 0, 0, 0, 2, 0};
  MessageReader reader(bytes, sizeof bytes);
  int32_t value = 0;
  EXPECT_TRUE(reader.read_i32(value));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(reader.position(), 4);
  EXPECT_FALSE(reader.read_i32(value));
  EXPECT_EQ(reader.position(), 4);
  std::span<const uint8_t> rest;
  EXPECT_TRUE(reader.read_bytes(2, rest));
  EXPECT_EQ(rest[0], 2);
  EXPECT_EQ(reader.position(), 6);
}

}  // namespace
}  // namespace zuro::host
