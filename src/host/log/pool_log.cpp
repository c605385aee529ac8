#include "host/log/pool_log.h"

#include <cstdio>
#include <memory>
#include <new>

#include "host/library/pool_library.h"

namespace zuro::host {

void send_log_line(PoolSetFunction set, int32_t kind, const char* format, va_list arguments) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kLogBufferBytes]);
  if (!buffer) {
    set(kind, "", 0);
    return;
  }
  buffer[0] = '\0';
  const int written = std::vsnprintf(buffer.get(), kLogBufferBytes, format, arguments);
  // vsnprintf answers the untruncated length, or a negative value on an encoding error
  // (the buffer then holds nothing usable).
  int64_t length = 0;
  if (written < 0) {
    buffer[0] = '\0';
  } else {
    length = written < static_cast<int>(kLogBufferBytes) ? written : static_cast<int64_t>(kLogBufferBytes) - 1;
  }
  set(kind, buffer.get(), length);
}

void log_error(PoolSetFunction set, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  send_log_line(set, kSetKindErrorLog, format, arguments);
  va_end(arguments);
}

void log_info(PoolSetFunction set, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  send_log_line(set, kSetKindInfoLog, format, arguments);
  va_end(arguments);
}

void log_notice(PoolSetFunction set, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  send_log_line(set, kSetKindNoticeLog, format, arguments);
  va_end(arguments);
}

}  // namespace zuro::host
