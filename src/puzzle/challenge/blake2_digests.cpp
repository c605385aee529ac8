#include "puzzle/challenge/blake2_digests.h"

#include <openssl/evp.h>

#include "base/invariant_stop.h"

namespace zuro {

namespace {

// OpenSSL's digests cannot fail on valid arguments; a failure means a broken library.
template <std::size_t N>
void digest_into(EVP_MD_CTX* ctx, const EVP_MD* md, std::span<const uint8_t> bytes, std::array<uint8_t, N>& out) {
  unsigned int length = 0;
  if (EVP_DigestInit_ex(ctx, md, nullptr) != 1 || EVP_DigestUpdate(ctx, bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(ctx, out.data(), &length) != 1 || length != N) {
    stop_on_broken_invariant("BLAKE2 digest failed");
  }
}

}  // namespace

std::array<uint8_t, 32> blake2s256(std::span<const uint8_t> bytes) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (ctx == nullptr) stop_on_broken_invariant("BLAKE2s-256 is unavailable");
  std::array<uint8_t, 32> out{};
  digest_into(ctx, EVP_blake2s256(), bytes, out);
  EVP_MD_CTX_free(ctx);
  return out;
}

Blake2b512::Blake2b512() : context_(EVP_MD_CTX_new()) {
  if (context_ == nullptr) stop_on_broken_invariant("BLAKE2b-512 is unavailable");
}

Blake2b512::~Blake2b512() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

std::array<uint8_t, 64> Blake2b512::digest(std::span<const uint8_t> bytes) {
  std::array<uint8_t, 64> out{};
  digest_into(static_cast<EVP_MD_CTX*>(context_), EVP_blake2b512(), bytes, out);
  return out;
}

std::array<uint8_t, 64> blake2b512(std::span<const uint8_t> bytes) {
  Blake2b512 hasher;
  return hasher.digest(bytes);
}

}  // namespace zuro
