#include "commit/srs/builtin_parameter_buffer.h"

#include "base/invariant_stop.h"

namespace zuro {

std::span<const uint8_t> BuiltinParameterBuffer::bytes() {
  std::call_once(once_, [this] {
    auto loaded = loader_();
    if (!loaded) {
      std::string message = failure_text_;
      message += ": ";
      message += debug_string(loaded.error());
      stop_on_broken_invariant(message.c_str());
    }
    bytes_ = std::move(loaded).value();
  });
  return bytes_;
}

}  // namespace zuro
