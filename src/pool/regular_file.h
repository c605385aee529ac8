// Reading a file named by the configuration without ever blocking on it: a named pipe or a
// device would hold the calling thread (the miner's, inside Get or Set) for ever.
#ifndef ZURO_POOL_REGULAR_FILE_H
#define ZURO_POOL_REGULAR_FILE_H

#include <cstddef>
#include <optional>
#include <string>

namespace zuro::pool {

struct FileText {
  std::optional<std::string> text;  // the whole file, when it was read
  std::string error;                // otherwise why not, e.g. "not a regular file but a directory"
};

// The bytes of the regular file at path, at most limit of them. Anything else (a directory,
// a named pipe, a device, a socket), a larger file or a failing read gives the reason instead.
FileText read_regular_file(const std::string& path, std::size_t limit);

// Appends text to the regular file (or character device) at path, made when missing; empty,
// or why not. A named pipe or any other kind of file is refused rather than waited for.
std::string append_to_regular_file(const std::string& path, const std::string& text);

}  // namespace zuro::pool

#endif  // ZURO_POOL_REGULAR_FILE_H
