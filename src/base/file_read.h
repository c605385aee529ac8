// Reading a whole file whose expected size is known, without trusting the file to be small:
// a sparse file, or a link to an endless device, must not make the reader allocate or read
// without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/io_error.h"
#include "base/result.h"

namespace zuro {

struct BoundedFile {
  // The whole file when its size is at most the limit; otherwise empty.
  std::vector<uint8_t> bytes;
  // The file's size. A regular file that the system reports larger than the limit is not read
  // and has the system's figure; otherwise this is the number of bytes read, which stops at
  // limit + 1 (at limit when the limit is SIZE_MAX).
  uint64_t size = 0;
};

// Reads the file at path when it holds at most `limit` bytes. Fails only when the file cannot
// be opened or read, with the system's error text.
Result<BoundedFile, IoError> read_file_within(const std::filesystem::path& path, std::size_t limit);

}  // namespace zuro
