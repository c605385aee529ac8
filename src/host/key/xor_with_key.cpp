#include "host/key/xor_with_key.h"

namespace zuro::host {

void xor_with_key(std::span<uint8_t> buffer, std::span<const uint8_t> key) {
  if (key.empty()) return;
  for (size_t j = 0; j < buffer.size(); ++j) buffer[j] ^= key[j % key.size()];
}

}  // namespace zuro::host
