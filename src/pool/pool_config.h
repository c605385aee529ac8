// The library's configuration: a key=value file named by ZURO_POOL_CONFIG, over built-in
// defaults that let the miner run as it is.
#ifndef ZURO_POOL_POOL_CONFIG_H
#define ZURO_POOL_POOL_CONFIG_H

#include <optional>
#include <string>
#include <string_view>

namespace zuro::pool {

inline constexpr const char* kConfigEnvironmentVariable = "ZURO_POOL_CONFIG";

// The value of key: from the file when it has the key (the last line wins), else the
// built-in default, else nothing. The file is read again at every call, so edits apply at
// once.
std::optional<std::string> config_value(std::string_view key);

// The built-in default of key, if it has one.
std::optional<std::string> default_config_value(std::string_view key);

}  // namespace zuro::pool

#endif  // ZURO_POOL_POOL_CONFIG_H
