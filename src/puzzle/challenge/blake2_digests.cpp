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

// Fetched once and kept for the process: a digest named by its legacy getter is looked up
// again at every initialisation, which costs more than hashing a coefficient's 36 bytes.
const EVP_MD* fetched_digest(const char* name) {
  EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
  if (md == nullptr) stop_on_broken_invariant("BLAKE2 is unavailable");
  return md;
}

const EVP_MD* blake2s256_md() {
  static const EVP_MD* md = fetched_digest("BLAKE2S-256");
  return md;
}

const EVP_MD* blake2b512_md() {
  static const EVP_MD* md = fetched_digest("BLAKE2B-512");
  return md;
}

}  // namespace

std::array<uint8_t, 32> blake2s256(std::span<const uint8_t> bytes) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (ctx == nullptr) stop_on_broken_invariant("BLAKE2s-256 is unavailable");
  std::array<uint8_t, 32> out{};
  digest_into(ctx, blake2s256_md(), bytes, out);
  EVP_MD_CTX_free(ctx);
  return out;
}

Blake2b512::Blake2b512() : context_(EVP_MD_CTX_new()) {
  if (context_ == nullptr) stop_on_broken_invariant("BLAKE2b-512 is unavailable");
}

Blake2b512::~Blake2b512() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

std::array<uint8_t, 64> Blake2b512::digest(std::span<const uint8_t> bytes) {
  std::array<uint8_t, 64> out{};
  digest_into(static_cast<EVP_MD_CTX*>(context_), blake2b512_md(), bytes, out);
  return out;
}

std::array<uint8_t, 64> blake2b512(std::span<const uint8_t> bytes) {
  Blake2b512 hasher;
  return hasher.digest(bytes);
}

}  // namespace zuro
