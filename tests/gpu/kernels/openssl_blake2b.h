// BLAKE2b-512 from OpenSSL, the oracle of the device hash.
#pragma once

#include <gmpxx.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "field/fr.h"
#include "support/gmp_oracle.h"

namespace zuro::testing {

inline std::array<uint8_t, 64> openssl_blake2b512(std::span<const uint8_t> message) {
  std::array<uint8_t, 64> digest{};
  unsigned int length = 0;
  if (EVP_Digest(message.data(), message.size(), digest.data(), &length, EVP_blake2b512(), nullptr) != 1 ||
      length != digest.size())
    throw std::runtime_error("EVP_blake2b512 failed");
  return digest;
}

// Coefficient k of the polynomial of a 32-byte seed: BLAKE2b-512 of seed || u32 LE k, read as
// a little-endian integer and reduced mod r by GMP.
inline Fr expected_hash_coefficient(const uint8_t* seed, uint32_t k) {
  std::array<uint8_t, 36> message{};
  for (int i = 0; i < 32; ++i) message[i] = seed[i];
  for (int i = 0; i < 4; ++i) message[32 + i] = static_cast<uint8_t>(k >> (8 * i));
  const std::array<uint8_t, 64> digest = openssl_blake2b512(message);
  mpz_class d;
  mpz_import(d.get_mpz_t(), digest.size(), -1, 1, 0, 0, digest.data());
  return fr_of(d % fr_modulus());
}

}  // namespace zuro::testing
