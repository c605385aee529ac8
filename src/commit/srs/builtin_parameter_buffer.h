// A process-wide copy of one compiled-in parameter item: filled by its loader on first use
// (concurrent first users wait for it) and read without locking afterwards.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include <vector>

#include "commit/srs/srs_sources.h"

namespace zuro {

class BuiltinParameterBuffer {
 public:
  BuiltinParameterBuffer(ParameterLoader loader, const char* failure_text)
      : loader_(std::move(loader)), failure_text_(failure_text) {}
  BuiltinParameterBuffer(const BuiltinParameterBuffer&) = delete;
  BuiltinParameterBuffer& operator=(const BuiltinParameterBuffer&) = delete;

  // The verified bytes. A loader failure stops the process with the failure text, ": "
  // and the loader error's debug form, since the program cannot work without its data.
  std::span<const uint8_t> bytes();

 private:
  ParameterLoader loader_;
  const char* failure_text_;
  std::once_flag once_;
  std::vector<uint8_t> bytes_;
};

}  // namespace zuro
