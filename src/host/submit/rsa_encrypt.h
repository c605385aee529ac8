// RSA encryption of solution bytes under the pool's public key.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace zuro::host {

// Splits the bytes into pieces of k - 11 bytes (k the modulus size) and encrypts each with
// PKCS#1 v1.5 padding into k bytes, the blocks in order: ceil(length / (k - 11)) * k bytes,
// none for empty input. The PEM text must be a "PUBLIC KEY" block of an RSA key. A key that
// does not parse, or any piece that fails, is an error with a text saying why: a result
// missing pieces is never returned.
Result<std::vector<uint8_t>, std::string> rsa_encrypt(std::span<const uint8_t> bytes, std::string_view pem);

}  // namespace zuro::host
