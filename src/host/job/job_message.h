// The job message the pool library delivers: little-endian and packed, a fixed head, the
// payload of the length the head states, then a fixed tail. Bytes after the tail are ignored.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zuro::host {

#pragma pack(push, 1)
struct JobMessage {
  int32_t height;  // bits 0-7: epoch number; bits 8-31: the value logged beside it
  int32_t jobId;   // 0 is invalid
  int32_t extra1;  // the pool's; carried unread
  uint64_t jobTag;
  uint32_t payload_length;
  // payload_length payload bytes follow, then JobMessageTail.
};

struct JobMessageTail {
  int32_t extra2;   // the pool's; carried unread
  uint64_t target;  // minimum proof target; 0 is invalid
};
#pragma pack(pop)

static_assert(sizeof(JobMessage) == 24);
static_assert(offsetof(JobMessage, height) == 0);
static_assert(offsetof(JobMessage, jobId) == 4);
static_assert(offsetof(JobMessage, extra1) == 8);
static_assert(offsetof(JobMessage, jobTag) == 12);
static_assert(offsetof(JobMessage, payload_length) == 20);
static_assert(sizeof(JobMessageTail) == 12);
static_assert(offsetof(JobMessageTail, extra2) == 0);
static_assert(offsetof(JobMessageTail, target) == 4);

inline constexpr uint32_t kMaxJobPayloadBytes = 0x100000;

// A message with an L-byte payload has this many bytes plus L.
inline constexpr size_t kJobMessageFixedBytes = sizeof(JobMessage) + sizeof(JobMessageTail);

}  // namespace zuro::host
