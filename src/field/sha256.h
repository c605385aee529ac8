// SHA-256 as the parameter data identifies its items: 64 lowercase hexadecimal digits.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zuro {

// An incremental digest, for data that is produced piece by piece.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::span<const uint8_t> bytes);
  // The digest of everything passed to `update`; the object is spent afterwards.
  std::array<uint8_t, 32> finish();

 private:
  void* context_;  // EVP_MD_CTX, kept out of this header
};

std::array<uint8_t, 32> sha256(std::span<const uint8_t> bytes);

// Lowercase hexadecimal digits of bytes, two per byte.
std::string hex_lower(std::span<const uint8_t> bytes);

inline std::string sha256_hex(std::span<const uint8_t> bytes) { return hex_lower(sha256(bytes)); }

}  // namespace zuro
