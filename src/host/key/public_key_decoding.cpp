#include "host/key/public_key_decoding.h"

#include <cstdint>
#include <span>
#include <vector>

#include "host/key/base64.h"
#include "host/key/pool_key_texts.h"
#include "host/key/xor_with_key.h"
#include "host/key/xxtea.h"
#include "host/text/hex.h"

namespace zuro::host {

std::string decode_public_key_text(std::string_view enciphered_hex, std::string_view xxtea_key_text,
                                   std::string_view xor_key_text) {
  const std::vector<uint8_t> enciphered = hex_decode(enciphered_hex);
  std::optional<std::vector<uint8_t>> plain = xxtea_decrypt(enciphered, xxtea_key_text);
  if (!plain) return {};
  const auto* key = reinterpret_cast<const uint8_t*>(xor_key_text.data());
  xor_with_key(*plain, std::span<const uint8_t>(key, xor_key_text.size()));
  const std::vector<uint8_t> pem =
      base64_decode(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
  return std::string(pem.begin(), pem.end());
}

std::string decode_public_key() {
  return decode_public_key_text(kEncipheredPoolPublicKey, kPoolXxteaKeyText, kPoolXorKeyText);
}

}  // namespace zuro::host
