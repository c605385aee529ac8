#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zuro::pool {

namespace {

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

FileText failure(std::string error) { return FileText{std::nullopt, std::move(error)}; }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileText read_regular_file(const std::string& path, std::size_t limit) {
  // O_NONBLOCK keeps the open itself from waiting for a writer of a named pipe; the kind is
  // checked on the opened file, so a rename in between cannot slip a pipe past the check.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return failure(std::strerror(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return failure(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return failure(std::string("not a regular file but ") + kind_of(status.st_mode));
  if (static_cast<std::size_t>(status.st_size) > limit) {
    return failure("larger than " + std::to_string(limit) + " bytes");
  }
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return failure(std::strerror(errno));
    }
    if (got == 0) break;
    // The file may grow while it is read.
    if (text.size() + static_cast<std::size_t>(got) > limit) {
      return failure("larger than " + std::to_string(limit) + " bytes");
    }
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return FileText{std::move(text), {}};
}

std::string append_to_regular_file(const std::string& path, const std::string& text) {
  // A named pipe without a reader refuses the open itself; its kind is the better reason.
  struct stat before {};
  if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode) && !S_ISCHR(before.st_mode)) {
    return std::string("not a regular file but ") + kind_of(before.st_mode);
  }
  const Descriptor file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
  if (file.get() < 0) return std::strerror(errno);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return std::strerror(errno);
  // A character device (/dev/null, a terminal) takes lines as a file does.
  if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode)) {
    return std::string("not a regular file but ") + kind_of(status.st_mode);
  }
  for (size_t written = 0; written < text.size();) {
    const ssize_t put = ::write(file.get(), text.data() + written, text.size() - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      return std::strerror(errno);
    }
    written += static_cast<size_t>(put);
  }
  return {};
}

}  // namespace zuro::pool
