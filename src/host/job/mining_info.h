// A job as the host keeps it: the message's numbers and its payload as hexadecimal text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/job/message_reader.h"

namespace zuro::host {

class MiningInfoBase {
 public:
  virtual ~MiningInfoBase() = default;
  virtual bool parse(MessageReader& reader) = 0;
  virtual int32_t height() const = 0;
  virtual int32_t jobId() const = 0;
  virtual uint64_t target() const = 0;
  virtual const std::string& jobHex() const = 0;
};

class MiningInfo : public MiningInfoBase {
 public:
  // Reads the whole message. False when the payload length field is above 0x100000, when the
  // message ends before its tail, or when the target, the job id or the payload is zero or
  // empty; the fields then hold whatever was read so far and must not be used.
  bool parse(MessageReader& reader) override;

  int32_t height() const override { return height_; }
  int32_t jobId() const override { return jobId_; }
  uint64_t target() const override { return target_; }
  const std::string& jobHex() const override { return jobHex_; }
  int32_t extra1() const { return extra1_; }
  uint64_t jobTag() const { return jobTag_; }
  int32_t extra2() const { return extra2_; }

 private:
  int32_t height_ = 0;
  int32_t jobId_ = 0;
  int32_t extra1_ = 0;
  uint64_t jobTag_ = 0;
  std::string jobHex_;
  uint64_t target_ = 0;
  int32_t extra2_ = 0;
};

// A parsed job, or null when the message is not a valid job.
std::unique_ptr<MiningInfo> parse_job(MessageReader& reader);

}  // namespace zuro::host
