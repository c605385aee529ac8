// POSIX form of the profile-folder lookup; a Windows build replaces only this file.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "base/user_data_dir.h"

#ifndef ZURO_FALLBACK_HOME_DIR
#define ZURO_FALLBACK_HOME_DIR "/var/tmp"
#endif

namespace zuro {

namespace {

std::optional<std::filesystem::path> home_dir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (rc == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != 0 || found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') return std::nullopt;
    return std::filesystem::path(found->pw_dir);
  }
}

}  // namespace

std::filesystem::path user_data_dir() {
  return home_dir().value_or(std::filesystem::path(ZURO_FALLBACK_HOME_DIR)) / ".zuro";
}

}  // namespace zuro
