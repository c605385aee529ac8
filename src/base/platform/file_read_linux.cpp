#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/file_read.h"

namespace zuro {

namespace {

IoError io_error_from_errno(int code) {
  return io_error_other(std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")");
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opening a FIFO or a device can wait, and a signal then interrupts it.
int open_for_reading(const std::filesystem::path& path) {
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

Result<BoundedFile, IoError> read_file_within(const std::filesystem::path& path, std::size_t limit) {
  const FileDescriptor fd(open_for_reading(path));
  if (fd.get() < 0) return Err{io_error_from_errno(errno)};

  BoundedFile file;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Err{io_error_from_errno(errno)};
  const bool regular = S_ISREG(info.st_mode);
  if (regular) {
    file.size = static_cast<uint64_t>(info.st_size);
    if (file.size > limit) return file;  // too large: nothing to read
    file.bytes.reserve(static_cast<std::size_t>(file.size));
  }

  // One byte beyond the limit tells a file that is too long from one that fits exactly.
  const std::size_t cap = limit < SIZE_MAX ? limit + 1 : limit;
  uint8_t buffer[1 << 16];
  while (file.bytes.size() < cap) {
    const std::size_t want = std::min(sizeof buffer, cap - file.bytes.size());
    const ssize_t got = ::read(fd.get(), buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Err{io_error_from_errno(errno)};
    }
    if (got == 0) break;
    file.bytes.insert(file.bytes.end(), buffer, buffer + got);
  }
  // What was read counts, not the system's figure: a file may change while being read, and
  // some regular files (under /proc) report size 0.
  file.size = file.bytes.size();
  if (file.size > limit) file.bytes = std::vector<uint8_t>();  // gives the memory back
  return file;
}

}  // namespace zuro
