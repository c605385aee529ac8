// The per-user data directory of the parameter files.
#pragma once

#include <filesystem>

namespace zuro {

// The home directory ($HOME, else the password database) with ".zuro" appended; when neither
// names one, the directory fixed at build time takes the home directory's place. Never fails.
std::filesystem::path user_data_dir();

}  // namespace zuro
