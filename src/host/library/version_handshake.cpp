#include "host/library/version_handshake.h"

#include <cstring>

namespace zuro::host {

bool pool_version_matches(const char* version) {
  if (version == nullptr) return false;
  // strncmp stops at the first difference or terminator, whichever comes first.
  return std::strncmp(version, kExpectedPoolVersion, sizeof kExpectedPoolVersion) == 0;
}

std::string version_mismatch_text(const char* version) {
  return std::string("tools.dll file version needs ") + kExpectedPoolVersion + ", " + (version ? version : "") +
         ", please download and update again from GitHub\n";
}

bool pool_handshake(const PoolLibrary& library, PoolJobCallback on_job_message, int32_t subscription_flag,
                    std::FILE* out) {
  if (!pool_version_matches(library.version())) {
    const std::string line = version_mismatch_text(library.version());
    std::fputs(line.c_str(), out);
    std::fflush(out);
    return false;
  }
  library.set(kSetKindClientVersion, "v1.0.4", 6);
  library.set(kSetKindClientRevision, "5", 1);
  library.set(kSetKindClientBuildDate, "2023-01-03 20:36:48 GMT ", 24);
  library.set(kSetKindJobCallback, reinterpret_cast<const void*>(on_job_message), subscription_flag);
  return true;
}

}  // namespace zuro::host
