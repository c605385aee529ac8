// BLAKE2b-512 from OpenSSL, the oracle of the device hash.
#pragma once

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace zuro::testing {

inline std::array<uint8_t, 64> openssl_blake2b512(std::span<const uint8_t> message) {
  std::array<uint8_t, 64> digest{};
  unsigned int length = 0;
  if (EVP_Digest(message.data(), message.size(), digest.data(), &length, EVP_blake2b512(), nullptr) != 1 ||
      length != digest.size())
    throw std::runtime_error("EVP_blake2b512 failed");
  return digest;
}

}  // namespace zuro::testing
